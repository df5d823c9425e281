// The building manager over small "building_config" documents: the building
// records with their defaults and parsing, a later record replacing an
// earlier one, the cell type values, the research section, a missing
// resource, and the available types with their unlocked levels.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/resource/resource.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/support/log_capture.h"

namespace
{

// Load registers a document before it first asks for the manager, because the manager reads
// "building_config" when Instance() creates it. Each test therefore starts without a manager, and
// TearDown has to remove both for the next one.
class BuildingManagerTest : public ::testing::Test
{
protected:
    // The table tests also call this by hand after each row, so it has to bear a second run on a
    // fixture that is already empty.
    void TearDown() override
    {
        // Instance() creates a manager when there is none, so without this check a repeated
        // TearDown would make one just to delete it.
        if (cBuildingManager::IsAlive())
        {
            delete cBuildingManager::Instance();
        }
        if (config)
        {
            config->Unregister();
            config.reset();
        }
        // A test points this global at a profile on its own stack, which must not be reached once
        // the test body has returned.
        CurrentGameProfile = nullptr;
    }

    // The manager as it starts over this "building_config".
    cBuildingManager* Load(const std::string& text)
    {
        // The stream's bytes must outlive the resource.
        document = text;
        auto* stream = new cMemoryStream(document.data(), static_cast<uint32_t>(document.size()));
        config = std::make_unique<cResourceXml>("building_config", ResourceSource(stream, ""));
        config->Register();
        // A second Load needs a TearDown first: while a manager is alive, Instance() returns the
        // one that has read the earlier document, and the new text goes unread.
        return cBuildingManager::Instance();
    }

    // The manager over one building element in its section.
    const BuildingConfig* LoadBuilding(const std::string& element, const std::string& name)
    {
        // The result is null when the name was not read. It is to be used before TearDown, which
        // deletes the manager that was asked for it.
        return Load("<config><building_config>" + element + "</building_config></config>")->FindConfig(name);
    }

    // Declared before config, so it is destroyed after it and the resource does not outlive the
    // bytes its stream reads.
    std::string document;
    std::unique_ptr<cResourceXml> config;
    LogCapture log;
};

// The tests compare whole records, so the name has to be set even where every other field keeps
// its default.
BuildingConfig Defaults(const std::string& name)
{
    BuildingConfig record;
    record.name = name;
    return record;
}

// The expectation is given as a change to the defaults rather than as a list of fields, so a field
// that an element alters by mistake fails the comparison too.
struct BuildingCase
{
    const char* label;
    const char* element;
    // Changes the defaults into what the element should give.
    void (*expect)(BuildingConfig&);
};

// A row names only the fields that end up different from the defaults. Unreadable income text
// therefore needs no entry, while an unreadable building_time has to be set to 0.
const BuildingCase kBuildingCases[] = {
    {"bare record gives every default", "<building name=\"b\"/>", [](BuildingConfig&) {}},
    {"size without a blank", "<building name=\"b\" size=\"3,2\"/>",
     [](BuildingConfig& r)
     {
         // The first number is the width and the second the height. A lone "4" in a later row
         // changes the width and leaves the height at its default.
         r.width = 3;
         r.height = 2;
     }},
    {"size with a blank", "<building name=\"b\" size=\"3, 2\"/>",
     [](BuildingConfig& r)
     {
         r.width = 3;
         r.height = 2;
     }},
    {"size with one number", "<building name=\"b\" size=\"4\"/>", [](BuildingConfig& r) { r.width = 4; }},
    {"size that is no number", "<building name=\"b\" size=\"wide\"/>", [](BuildingConfig&) {}},
    {"pad land", "<building name=\"b\" pad_type=\"land\"/>", [](BuildingConfig& r) { r.padType = kPadLand; }},
    {"pad water", "<building name=\"b\" pad_type=\"water\"/>",
     [](BuildingConfig& r) { r.padType = kPadWater; }},
    {"pad in other letter case", "<building name=\"b\" pad_type=\"Land\"/>",
     [](BuildingConfig& r) { r.padType = kPadOther; }},
    {"pad of any other text", "<building name=\"b\" pad_type=\"pier\"/>",
     [](BuildingConfig& r) { r.padType = kPadOther; }},
    {"pad empty", "<building name=\"b\" pad_type=\"\"/>", [](BuildingConfig& r) { r.padType = kPadOther; }},
    {"numbers",
     "<building name=\"b\" income=\"12\" materials=\"7\" worker=\"2\" raiting_0=\"9\" demolish_worker=\"3\""
     " upgrade_cost_0=\"100\" upgrade_cost_3=\"400\" building_time=\"2.5\" demolish_time=\"1\""
     " periodicity_buy_time=\"40\"/>",
     [](BuildingConfig& r)
     {
         r.income = 12;
         r.materials = 7;
         r.worker = 2;
         r.raiting0 = 9;
         r.demolishWorker = 3;
         // The number at the end of the attribute is the index: 100 goes to slot 0 and 400 to slot
         // 3, and the two slots not given stay 0.
         r.upgradeCost = {100, 0, 0, 400};
         r.buildingTime = 2.5f;
         r.demolishTime = 1.0f;
         r.periodicityBuyTime = 40.0f;
     }},
    {"text that is no number reads 0", "<building name=\"b\" income=\"lots\" building_time=\"soon\"/>",
     [](BuildingConfig& r) { r.buildingTime = 0.0f; }},
    {"other attributes kept as text", "<building name=\"b\" max_people=\"4\" upgrade_cost_4=\"1\"/>",
     [](BuildingConfig& r) {
         // The record has four upgrade cost slots, 0 to 3, so upgrade_cost_4 is not taken as a
         // cost and is kept as text like an attribute the record has no field for.
         r.other = {{"max_people", "4"}, {"upgrade_cost_4", "1"}};
     }},
};

TEST_F(BuildingManagerTest, BuildingRecordsReadTheirAttributes)
{
    for (const BuildingCase& c : kBuildingCases)
    {
        SCOPED_TRACE(c.label);
        const BuildingConfig* record = LoadBuilding(c.element, "b");
        ASSERT_NE(record, nullptr);
        BuildingConfig expected = Defaults("b");
        c.expect(expected);
        EXPECT_EQ(*record, expected);
        // Drops this row's manager and document, so the next row is read by a new manager.
        TearDown();
    }
}

// A job time that is no finite number of 0 or more made a job that never
// ended: the record keeps its default, and the log names the value.
TEST_F(BuildingManagerTest, JobTimesThatCouldNeverEndKeepTheirDefaults)
{
    // "1e39" is an ordinary number in the text but exceeds the float range, which ends near
    // 3.4e38. "-2" is finite and is refused for being negative.
    for (const std::string text : {"nan", "inf", "-inf", "1e39", "-2"})
    {
        SCOPED_TRACE(text);
        // Empties the log so that the checks below, and the text printed on failure, concern this
        // value alone.
        log.Clear();
        const BuildingConfig* record =
            LoadBuilding("<building name=\"b\" building_time=\"" + text + "\" demolish_time=\"" + text +
                             "\" periodicity_buy_time=\"" + text + "\"/>",
                         "b");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(*record, Defaults("b"));
        // One bad attribute must not hide another: all three carry the same text, and each has to
        // be named in a message of its own.
        for (const char* key : {"building_time", "demolish_time", "periodicity_buy_time"})
        {
            EXPECT_TRUE(log.Contains(std::string("the ") + key + " \"" + text + "\" of \"b\""))
                << key << ": " << log.Text();
        }
        TearDown();
    }
    // A plain time still reads.
    EXPECT_FLOAT_EQ(LoadBuilding("<building name=\"b\" building_time=\"0\"/>", "b")->buildingTime, 0.0f);
}

// Covers replacement both inside one document and by a later ReadConfig on a live manager.
TEST_F(BuildingManagerTest, ASecondRecordReplacesTheFirstWhole)
{
    cBuildingManager* manager = Load("<config><building_config>"
                                     "<building name=\"hotel\" size=\"2, 2\" income=\"30\" max_people=\"4\"/>"
                                     "<other name=\"skipped\"/>"
                                     "<building name=\"hotel\" pad_type=\"land\"/>"
                                     "<building name=\"kept\" income=\"5\"/>"
                                     "</building_config></config>");
    // The second "hotel" gives just pad_type, so the size, income and max_people of the first have
    // to be gone rather than merged in.
    BuildingConfig expected = Defaults("hotel");
    expected.padType = kPadLand;
    ASSERT_NE(manager->FindConfig("hotel"), nullptr);
    EXPECT_EQ(*manager->FindConfig("hotel"), expected);
    EXPECT_EQ(manager->FindConfig("skipped"), nullptr);

    // A later read replaces what it has and keeps the rest.
    cXmlDocument later;
    const std::string text =
        "<config><building_config><building name=\"hotel\" income=\"1\"/></building_config></config>";
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_TRUE(later.Load(stream));
    // Reads into the manager as it stands, without clearing it: "hotel" is replaced, and "kept",
    // which this document does not mention, stays.
    manager->ReadConfig(later.GetRoot());
    EXPECT_EQ(manager->FindConfig("hotel")->income, 1);
    // The earlier record had land here. The new element has no pad_type, so the field is back at
    // its default.
    EXPECT_EQ(manager->FindConfig("hotel")->padType, kPadNone);
    ASSERT_NE(manager->FindConfig("kept"), nullptr);
    EXPECT_EQ(manager->FindConfig("kept")->income, 5);
}

TEST_F(BuildingManagerTest, CellTypeValuesArePercentages)
{
    cBuildingManager* manager = Load("<config><cell_type_values>"
                                     "<cell_type_value cell_type=\"beach\" value=\"50\"/>"
                                     "<cell_type_value cell_type=\"rock\"/>"
                                     "<cell_type_value value=\"25\"/>"
                                     "<other cell_type=\"skipped\" value=\"10\"/>"
                                     "</cell_type_values></config>");
    // The values are divided by 100, so 50 becomes 0.5. An element without a value counts as 0,
    // and one without a cell_type is still stored.
    const std::map<std::string, float> expected = {{"beach", 0.5f}, {"rock", 0.0f}, {"", 0.25f}};
    EXPECT_EQ(manager->cellTypeValues, expected);
    float value = -1.0f;
    EXPECT_FALSE(manager->FindCellTypeValue("skipped", value));
}

TEST_F(BuildingManagerTest, ResearchesAreReadFromTheirSection)
{
    cBuildingManager* manager = Load(
        "<config>"
        "<research building=\"at_root\" time=\"1\"/>"
        "<researches>"
        "<research building=\"mat_2\" time=\"30\" money_time=\"10\" money_fast=\"20\" building_0=\"mat_1\""
        " building_3=\"\" building_4=\"str_1\"/>"
        "<research building=\"dop_1\" money_time=\"999\"/>"
        "<research building=\"dop_1\" building_9=\"mat_2\"/>"
        "<bonus building=\"skipped\"/>"
        "</researches></config>");
    ASSERT_NE(manager->FindResearch("mat_2"), nullptr);
    // The building names are collected in the order of their numbers, and missing numbers leave no
    // holes: building_0 and building_4 become the first and second entry.
    EXPECT_EQ(*manager->FindResearch("mat_2"), (ResearchConfig{30.0f, 10, 20, {"mat_1", "str_1"}}));
    // A second element of a key overwrites the numbers and adds its names.
    ASSERT_NE(manager->FindResearch("dop_1"), nullptr);
    // The first element's money_time of 999 is overwritten with 0, since the second one does not
    // give it. The name comes from building_9, so the numbering need not start at 0.
    EXPECT_EQ(*manager->FindResearch("dop_1"), (ResearchConfig{0.0f, 0, 0, {"mat_2"}}));
    EXPECT_EQ(manager->FindResearch("at_root"), nullptr);
    EXPECT_EQ(manager->FindResearch("skipped"), nullptr);
}

TEST_F(BuildingManagerTest, AMissingConfigurationIsLoggedAndReadsNothing)
{
    // No document was registered, so creating the manager is itself what looks for the resource
    // and logs its absence.
    cBuildingManager* manager = cBuildingManager::Instance();
    EXPECT_TRUE(log.Contains("no \"building_config\""));
    EXPECT_TRUE(manager->configs.empty());
    EXPECT_TRUE(manager->research.empty());
    manager->AddAvailableType("hotel_button_0");
    // Loading again empties the available types even though there is still nothing to read.
    manager->LoadConfig();
    EXPECT_TRUE(manager->availableTypes.empty());
}

struct UnlockCase
{
    const char* label;
    // The keys are a type, "#" and a level. False means the level is offered for research but not
    // yet researched, true that it is researched.
    std::map<std::string, bool> flags;
    int32_t level;
};

// The expected levels follow a count down from 3 that goes on while the level's flag is present
// and false. With #3 and #2 false it stops at 1; with #2 alone false, the absent #3 stops it at 3
// at once.
const UnlockCase kUnlockCases[] = {
    {"no flags", {}, 3},
    {"third level offered", {{"hotel_button_1#3", false}}, 2},
    {"third level researched", {{"hotel_button_1#3", true}, {"hotel_button_1#2", false}}, 3},
    {"second level offered only", {{"hotel_button_1#2", false}}, 3},
    {"two levels offered", {{"hotel_button_1#3", false}, {"hotel_button_1#2", false}}, 1},
    {"every level offered",
     {{"hotel_button_1#3", false}, {"hotel_button_1#2", false}, {"hotel_button_1#1", false}},
     0},
    {"another type's flags", {{"hotel_button_0#3", false}}, 3},
};

TEST_F(BuildingManagerTest, UnlockedLevelsFollowTheResearchFlags)
{
    cBuildingManager* manager = cBuildingManager::Instance();
    cGameProfile profile;
    for (const UnlockCase& c : kUnlockCases)
    {
        SCOPED_TRACE(c.label);
        profile.research = c.flags;
        CurrentGameProfile = &profile;
        // The type is added again after every change of the flags, and the level may rise as well
        // as fall: the second row gives 2 and the third 3 on the same manager.
        manager->AddAvailableType("hotel_button_1#2");
        EXPECT_EQ(manager->GetUnlockedLevel("hotel_button_1"), c.level);
    }
    // The full name and its base are both offered; the level is the base's.
    EXPECT_TRUE(manager->IsAvailable("hotel_button_1#2"));
    EXPECT_TRUE(manager->IsAvailable("hotel_button_1"));
    EXPECT_FALSE(manager->IsAvailable("hotel_button_0"));
    EXPECT_EQ(manager->GetUnlockedLevel("hotel_button_1#2"), 0);

    // Without a profile there are no flags to hold a level back, so the result is the same 3 as in
    // the row without flags.
    CurrentGameProfile = nullptr;
    manager->AddAvailableType("income_button_0");
    EXPECT_EQ(manager->GetUnlockedLevel("income_button_0"), 3);
}

} // namespace
