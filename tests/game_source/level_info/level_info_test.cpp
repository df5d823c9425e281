// The level information record: defaults, copies that share the location's
// XML resource, and the table lookup.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/source/resource/resource.h"
#include "game_source/source/level_info/level_info.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

// A registered "xml" resource over a document in memory.
class RegisteredXml
{
public:
    // The document's text is copied into the member first, and the stream is then made from that
    // member's pointer and size. Registering under the given name lets a record's xml.Assign of
    // the same name find this resource.
    explicit RegisteredXml(const std::string& name)
        : text("<location><settings gold_money=\"50\"/></location>"),
          resource(name,
                   ResourceSource(new cMemoryStream(text.data(), static_cast<uint32_t>(text.size())), ""))
    {
        resource.Register();
    }

    // Locals are destroyed in reverse order, so a test declares this object before its records:
    // they give up their references before the name is unregistered.
    ~RegisteredXml() { resource.Unregister(); }

    // A copy would unregister the same name a second time, and its stream would have been made
    // over another object's text.
    RegisteredXml(const RegisteredXml&) = delete;
    RegisteredXml& operator=(const RegisteredXml&) = delete;

    // Registration adds nothing to this count, so the tests can read it as the number of records
    // that hold the resource.
    int32_t Count() const { return resource.GetReferenceCount(); }

    // Must stay declared before resource: members are initialised in declaration order, and the
    // stream needs the finished string.
    std::string text;
    cResourceXml resource;
};

// Gives each field a value other than its default, so a field that a copy or an assignment misses
// shows up in ExpectSameValues. The name must already be registered if the record is to hold a
// document.
LevelInfo FilledRecord(const std::string& xmlName)
{
    LevelInfo info;
    info.xml.Assign(xmlName);
    info.moneyByResult = {0, 10, 20, 30, 50};
    info.ratingByResult = {0, 1, 2, 3, 4};
    info.island = 2;
    info.money = 100;
    info.income = 5;
    info.tourist = 40;
    info.level = 3;
    info.quest = 7;
    info.buildingTypes = {"hotel", "cafe"};
    return info;
}

// Compares the xml handles by what Get() returns, so two records pass only when they share one
// resource, not when they merely hold equal documents.
void ExpectSameValues(const LevelInfo& copy, const LevelInfo& source)
{
    EXPECT_EQ(copy.xml.Get(), source.xml.Get());
    EXPECT_EQ(copy.moneyByResult, source.moneyByResult);
    EXPECT_EQ(copy.ratingByResult, source.ratingByResult);
    EXPECT_EQ(copy.island, source.island);
    EXPECT_EQ(copy.money, source.money);
    EXPECT_EQ(copy.income, source.income);
    EXPECT_EQ(copy.tourist, source.tourist);
    EXPECT_EQ(copy.level, source.level);
    EXPECT_EQ(copy.quest, source.quest);
    EXPECT_EQ(copy.buildingTypes, source.buildingTypes);
}

TEST(LevelInfo, DefaultsAreThoseOfALocationWithoutDescription)
{
    const LevelInfo info;
    EXPECT_FALSE(info.xml);
    for (int result = 0; result < LevelInfo::kResultCount; ++result)
    {
        EXPECT_EQ(info.moneyByResult[result], 0);
        EXPECT_EQ(info.ratingByResult[result], 0);
    }
    EXPECT_EQ(info.island, -1);
    EXPECT_EQ(info.money, -1);
    EXPECT_EQ(info.income, 0);
    EXPECT_EQ(info.tourist, 0);
    EXPECT_EQ(info.level, -1);
    EXPECT_EQ(info.quest, -1);
    EXPECT_TRUE(info.buildingTypes.empty());
}

TEST(LevelInfo, CopiesHoldTheirOwnReferenceToTheXml)
{
    RegisteredXml location("location1");
    // Held by pointer so that the source can be destroyed in mid-test while the copy lives on. The
    // temporary from FilledRecord is gone by the next line, which leaves a count of 1.
    auto source = std::make_unique<LevelInfo>(FilledRecord("location1"));
    ASSERT_TRUE(source->xml);
    EXPECT_EQ(location.Count(), 1);
    EXPECT_TRUE(location.resource.IsLoaded());

    LevelInfo copy(*source);
    EXPECT_EQ(location.Count(), 2);
    ExpectSameValues(copy, *source);
    // The type list belongs to each record: adding a third entry to the copy must leave the source
    // with its two.
    copy.buildingTypes.push_back("shop");
    EXPECT_EQ(source->buildingTypes.size(), 2u);

    // The copy keeps the location's document loaded after its source is gone.
    source.reset();
    EXPECT_EQ(location.Count(), 1);
    EXPECT_TRUE(location.resource.IsLoaded());
    EXPECT_EQ(copy.xml->GetDocument().GetRoot().name, "location");
}

TEST(LevelInfo, AssignmentReleasesTheHeldXmlFirst)
{
    RegisteredXml first("location1");
    RegisteredXml second("location2");
    const LevelInfo source = FilledRecord("location2");
    LevelInfo destination = FilledRecord("location1");
    // Three old entries against the source's two: the assignment has to replace the list, as an
    // append would leave five.
    destination.buildingTypes = {"old", "older", "oldest"};
    EXPECT_EQ(first.Count(), 1);
    EXPECT_EQ(second.Count(), 1);

    destination = source;
    EXPECT_EQ(first.Count(), 0);
    // One reference is the source's and one the destination's, while location1, held by nobody
    // now, has dropped from 1 to 0.
    EXPECT_EQ(second.Count(), 2);
    ExpectSameValues(destination, source);

    // Assigning a record to itself or to one sharing its XML changes no count.
    const LevelInfo& alias = destination;
    destination = alias;
    destination = source;
    EXPECT_EQ(second.Count(), 2);
}

TEST(LevelInfo, DestructionReleasesTheXml)
{
    RegisteredXml location("location1");
    {
        // The inner block ends the table and the copy while the resource is still registered, so
        // its count can be read afterwards. The table's entry and the copy make 2, then both go
        // and the unreferenced document is unloaded.
        LevelInfoTable table;
        FindLevelInfo(table, "location1") = FilledRecord("location1");
        LevelInfo copy = table["location1"];
        EXPECT_EQ(location.Count(), 2);
    }
    EXPECT_EQ(location.Count(), 0);
    EXPECT_FALSE(location.resource.IsLoaded());
}

TEST(LevelInfo, LookingUpAnUnknownNameEntersTheDefaults)
{
    LevelInfoTable table;
    // The lookup changes the table: an unknown name is inserted with default values and a
    // reference to the stored entry is returned. Writing 250 through it is therefore seen by the
    // next lookup, and the size stays 1.
    LevelInfo& found = FindLevelInfo(table, "location9");
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(found.island, -1);
    EXPECT_FALSE(found.xml);
    found.money = 250;
    EXPECT_EQ(&FindLevelInfo(table, "location9"), &found);
    EXPECT_EQ(FindLevelInfo(table, "location9").money, 250);
    EXPECT_EQ(table.size(), 1u);
}

} // namespace

namespace
{

// An "xml" resource of that name over the text, registered while it lives.
class XmlText
{
public:
    XmlText(const std::string& name, const std::string& body)
        : text(body),
          resource(name,
                   ResourceSource(new cMemoryStream(text.data(), static_cast<uint32_t>(text.size())), ""))
    {
        resource.Register();
    }
    ~XmlText() { resource.Unregister(); }
    XmlText(const XmlText&) = delete;
    XmlText& operator=(const XmlText&) = delete;

    std::string text;
    cResourceXml resource;
};

const char* const kLevelsDesc =
    "<levels><locations_desc><location3 common=\"5\" bronze=\"10\" silver=\"15\" gold=\"x\"/>"
    "</locations_desc></levels>";

TEST(LevelInfoReading, TheLocationFileAndLevelsDescFillTheRecordMissingAttributesTakeTheirDefaults)
{
    XmlText desc("levels_desc", kLevelsDesc);
    XmlText location("location3",
                     "<location><settings none_money=\"100\" bronze_money=\"200\" silver_money=\"300\" "
                     "gold_money=\"500\" money=\"3000\"/><availability island=\"2\" tourist=\"12\"/>"
                     "<available_building_types><building name=\"hotel_button_0\"/>"
                     "<building name=\"hotel_button_1\"/></available_building_types></location>");
    // No record refers to levels_desc, so the test loads it itself before asking for its document.
    desc.resource.Load();
    LevelInfo info;
    ReadLocationDesc(info, "location3", &desc.resource.GetDocument().GetRoot());
    EXPECT_TRUE(info.xml);
    // Slot 0 has no attribute here and stays 0; none, bronze, silver and gold fill slots 1 to 4.
    // The ratings follow the same order, with common in slot 1.
    EXPECT_EQ(info.moneyByResult, (std::array<int32_t, 5>{0, 100, 200, 300, 500}));
    // Text that is no number reads as 0.
    EXPECT_EQ(info.ratingByResult, (std::array<int32_t, 5>{0, 5, 10, 15, 0}));
    EXPECT_EQ(info.island, 2);
    // The 3000 on the settings element does not end up in this field. Once the location's file is
    // read, missing money gives 0 and no longer the record's initial -1, whereas level and quest
    // stay at -1.
    EXPECT_EQ(info.money, 0);
    EXPECT_EQ(info.income, 0);
    EXPECT_EQ(info.tourist, 12);
    EXPECT_EQ(info.level, -1);
    EXPECT_EQ(info.quest, -1);
    EXPECT_EQ(info.buildingTypes, (std::vector<std::string>{"hotel_button_0", "hotel_button_1"}));
}

TEST(LevelInfoReading, ALocationWithoutItsFileKeepsTheDefaultsAndEarnsNothing)
{
    LevelInfo info;
    // Set to non-zero values beforehand, so the zeros expected below prove that the reading clears
    // the table even when there is neither a file nor a description.
    info.moneyByResult = {0, 1, 2, 3, 4};
    ReadLocationDesc(info, "location9", nullptr);
    EXPECT_FALSE(info.xml);
    EXPECT_EQ(info.moneyByResult, (std::array<int32_t, 5>{}));
    EXPECT_EQ(info.island, -1);
    EXPECT_EQ(info.money, -1);
    EXPECT_EQ(info.level, -1);
    EXPECT_TRUE(info.buildingTypes.empty());

    // Its open test sees no types and no level, and "route_-1" has no entry.
    cGameProfile profile;
    EXPECT_TRUE(info.IsOpen(profile));
    EXPECT_TRUE(info.IsReachable(profile));
}

// One row of the open test: change adjusts a new record and a new profile, then both answers are
// checked. It is a plain function pointer, so the lambdas in the table cannot capture anything.
struct OpenCase
{
    const char* name;
    void (*change)(LevelInfo& info, cGameProfile& profile);
    bool open;
    bool reachable;
};

// Wealth, income, tourists and building types affect only whether a location is open. The required
// location and the island's route decide both answers, so in these rows nothing is open without
// being reachable.
const OpenCase kOpenCases[] = {
    {"nothing asked", [](LevelInfo&, cGameProfile&) {}, true, true},
    {"wealth equal to the requirement",
     [](LevelInfo& i, cGameProfile& p)
     {
         // The requirement is a minimum that may be met exactly: 500 against 500 opens the
         // location, while 499 in the next row does not.
         i.money = 500;
         p.wealth = 500;
     },
     true, true},
    {"wealth below the requirement",
     [](LevelInfo& i, cGameProfile& p)
     {
         i.money = 500;
         p.wealth = 499;
     },
     false, true},
    {"income below",
     [](LevelInfo& i, cGameProfile& p)
     {
         i.income = 100;
         p.income = 99;
     },
     false, true},
    {"tourists equal",
     [](LevelInfo& i, cGameProfile& p)
     {
         i.tourist = 30;
         p.touristsTotal = 30;
     },
     true, true},
    {"a type offered, not researched",
     [](LevelInfo& i, cGameProfile& p)
     {
         i.buildingTypes = {"hotel_button_1"};
         // An entry that is false blocks the location; a type with no entry at all, as in the next
         // row, does not.
         p.research["hotel_button_1"] = false;
     },
     false, true},
    {"a type without a research entry",
     [](LevelInfo& i, cGameProfile&) { i.buildingTypes = {"hotel_button_9"}; }, true, true},
    {"the required location without a result", [](LevelInfo& i, cGameProfile&) { i.level = 1; }, false,
     false},
    {"the required location passed",
     [](LevelInfo& i, cGameProfile& p)
     {
         // The number is turned into a profile key: level 1 looks for a result under "location1".
         i.level = 1;
         p.levelResults["location1"] = {1, 0};
     },
     true, true},
    {"the island's route offered, not bought",
     [](LevelInfo& i, cGameProfile& p)
     {
         // Island 2 is looked up as "route_2" in the same research map as the building types.
         i.island = 2;
         p.research["route_2"] = false;
     },
     false, false},
    {"the island's route bought",
     [](LevelInfo& i, cGameProfile& p)
     {
         i.island = 2;
         p.research["route_2"] = true;
     },
     true, true},
};

TEST(LevelInfoReading, OpenAndReachableFollowTheProfile)
{
    for (const OpenCase& test : kOpenCases)
    {
        SCOPED_TRACE(test.name);
        LevelInfo info;
        // Replaces the -1 defaults of island and money before the row's change is applied. Record
        // and profile are built anew for each row, so no change carries over to the next.
        info.island = 0;
        info.money = 0;
        cGameProfile profile;
        test.change(info, profile);
        EXPECT_EQ(info.IsOpen(profile), test.open);
        EXPECT_EQ(info.IsReachable(profile), test.reachable);
    }
}

TEST(LevelInfoReading, ResearchIsDoneWithItsFlagSetWithoutAnEntryOrWithoutAProfile)
{
    struct Case
    {
        const char* name;
        bool withProfile;
        bool researched;
    };
    const Case cases[] = {
        {"str_1", true, false}, // offered, not bought
        {"str_2", true, true},  // bought
        {"tour_1", true, true}, // no entry
        {"str_1", false, true}, // outside a profile everything is open
    };
    cGameProfile profile;
    profile.research = {{"str_1", false}, {"str_2", true}};
    // The one-argument IsResearched reads this global, so the test swaps it and puts the old value
    // back at the end. The checks in the loop are EXPECTs, which do not return early; an ASSERT
    // could skip the restore and leave the global pointing at a dead local.
    cGameProfile* const saved = CurrentGameProfile;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.name) + (test.withProfile ? " with a profile" : " without one"));
        CurrentGameProfile = test.withProfile ? &profile : nullptr;
        EXPECT_EQ(IsResearched(test.name), test.researched);
        // The overload that takes the map knows nothing of the current profile. For the last row
        // it would still find "str_1" as false, where the expected answer without a profile is
        // true.
        if (test.withProfile)
        {
            EXPECT_EQ(IsResearched(profile.research, test.name), test.researched);
        }
    }
    CurrentGameProfile = saved;
}

} // namespace
