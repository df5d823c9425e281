// Earning, breaking, repairing and upgrading on a small island: a level
// object with the shipped field under the GUI camera, its grid making the
// buildings from the shipped "buildings" scene and configuration, a road
// row with the work cell at its left end, the status panel's worker crew
// and a panel that sums the frame's income as the status panel does. The
// level's script records the economy's events; sounds are heard by name.
//
// Covered: the cycle income of hotels (guests, level, beach bonus counted
// once, broken) and income buildings (owned hotels in range), the hotel's
// guests and free places, its information panel and popup texts, the
// upgrade with its materials, workers, job, level signs, value and refund,
// the breakdown, the repair click with and without enough workers, the
// level through "upgrade", the type indexes and the conditions of
// building_count, and the tourist meter's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/source/core/string_utils.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_object_table.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building_factory.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/building_popups.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/income_building.h"
#include "game_source/source/building/job_list.h"
#include "game_source/source/building/rating_building.h"
#include "game_source/source/pages/tourist_meter.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/walkers/worker.h"
#include "game_source/source/walkers/worker_crew.h"
#include "tests/game_source/building/island_fixture.h"

namespace
{

using island_test::kColumns;
using island_test::kRoadRow;
constexpr int32_t kBeachRow = 13;
constexpr float kStep = GameHarness::kStep;

const char* const kScript = R"(
calls = ""
local function note(name, b) calls = calls .. name .. "(" .. tostring(b) .. ");" end
function OnRepairComplete(b) note("OnRepairComplete", b) end
function OnUpgradeComplete(b) note("OnUpgradeComplete", b) end
function OnInsertTourist(b) note("OnInsertTourist", b) end
)";

class EconomyLevel : public island_test::IslandLevel
{
public:
    using IslandLevel::IslandLevel;

    // The level's sound map keys as the level has them.
    void PlaySound(const std::string& key) override
    {
        played.push_back(key);
        SoundResourceHandle sound;
        sound.Set(key == "break" ? "breakdown" : key.c_str());
        PlayOnce(sound);
    }
    void StopSound(const std::string&) override {}
    float RepairTimeFactor() const override { return repairFactor; }

    // The level's frame: the panel's sum starts at 0 before the buildings
    // add their share; the job list last.
    void Update(float dt) override;

    std::vector<std::string> played;
    float repairFactor = 1.0f;
};

island_test::IslandPanel* economyPanel = nullptr;

void EconomyLevel::Update(float dt)
{
    StartHotelFrame();
    if (economyPanel != nullptr)
    {
        economyPanel->incomePerCycle = 0;
    }
    IslandLevel::Update(dt);
}

class EconomyTest : public island_test::IslandFixture<EconomyLevel>
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        MountIsland(false);
        MakeProfile({"hotel_button_0", "income_button_0"});

        panelObject = new cGameObject("panel", harness.manager->camera);
        panel.crew.parent = panelObject;
        economyPanel = &panel;
        LevelPanelLink = &panel;

        BuildIsland(kScript);
        cMapGrid& grid = level->grid;
        for (int32_t column = 0; column < kColumns; ++column)
        {
            grid.cells[static_cast<size_t>(grid.CellIndex(column, kBeachRow))].typeName = "beach";
        }
        panel.crew.SetWorkers(profile->workers, profile->busyWorkers);
    }

    void TearDown() override
    {
        IslandFixture::TearDown();
        economyPanel = nullptr;
    }

    // Placed as a level description places it: built and owned.
    template <class T>
    T* Place(const std::string& type, int32_t column, int32_t row)
    {
        cMapGrid& grid = level->grid;
        cGridBuilding* placed = PlaceBuildingAt(grid, grid.CellIndex(column, row), type, true);
        return dynamic_cast<T*>(placed);
    }

    // The income the panel summed over the last frame.
    int32_t FrameIncome()
    {
        harness.Frame();
        return panel.incomePerCycle;
    }

    size_t WorkersAt(const cBuilding* building) const
    {
        size_t count = 0;
        for (const cWorker* walker : panel.crew.walkers)
        {
            count += walker->target == building ? 1 : 0;
        }
        return count;
    }

    static std::string Text(cGameObject* panelObject, const char* child)
    {
        cGameObject* object = panelObject->childList->FindChild(child);
        return object != nullptr ? object->state.GetProperty("text") : std::string("(none)");
    }

    island_test::IslandPanel panel;
};

// ---- income ----

TEST_F(EconomyTest, HotelsEarnPerGuestAtTheirLevelWithTheBeachCountedOnceAndNothingWhileBroken)
{
    // hotel_button_0: 10 a guest at level 0, 15 at level 1, max 4 people.
    cHotel* inland = Place<cHotel>("hotel_button_0", 3, 3);
    ASSERT_NE(inland, nullptr);
    inland->UpdateGuestText(4);
    EXPECT_EQ(FrameIncome(), 40);

    // Two beach cells under the second hotel: +50 % once.
    cHotel* beach = Place<cHotel>("hotel_button_0", 6, kBeachRow - 1);
    ASSERT_NE(beach, nullptr);
    EXPECT_EQ(beach->cellTypes, std::vector<std::string>{"beach"});
    EXPECT_FLOAT_EQ(beach->incomeBonus, 0.5f);
    EXPECT_TRUE(Shown(beach->childList->FindChild("beach")));
    beach->UpdateGuestText(4);
    EXPECT_EQ(FrameIncome(), 40 + 60);

    // Broken: it earns nothing, but its panel still compares with a full house.
    beach->Break();
    EXPECT_EQ(FrameIncome(), 40);
    auto* info = new cGameObject("hotel_info", panelObject);
    for (const char* child : {"name", "tourists", "cur_income", "upg_income"})
    {
        new cGameObject(child, info);
    }
    beach->FillInfoPanel(info);
    EXPECT_EQ(Text(info, "cur_income"), "0/60");
    EXPECT_EQ(Text(info, "tourists"), "4");
    EXPECT_EQ(beach->GetIncome(), 60);

    // Upgrading keeps earning; level 1 pays 15 a guest.
    inland->SetLevel(1);
    EXPECT_EQ(FrameIncome(), 60);
    // Not owned: nothing.
    inland->SetOwned(false);
    EXPECT_EQ(FrameIncome(), 0);
}

TEST_F(EconomyTest, AnIncomeBuildingEarnsFromTheGuestsOfOwnedWorkingHotelsInItsRange)
{
    // income_button_0 earns 3 a guest; its level-0 range reaches 60 units
    // past its 2 x 2 footprint.
    auto* income = Place<cIncomeBuilding>("income_button_0", 10, 4);
    ASSERT_NE(income, nullptr);
    cHotel* left = Place<cHotel>("hotel_button_0", 8, 4);
    cHotel* right = Place<cHotel>("hotel_button_1", 12, 4);
    cHotel* stranger = Place<cHotel>("hotel_button_0", 10, 2);
    cHotel* far = Place<cHotel>("hotel_button_0", 20, 4);
    ASSERT_TRUE(left && right && stranger && far);
    left->UpdateGuestText(4);
    right->UpdateGuestText(6);
    stranger->SetOwned(false);
    stranger->UpdateGuestText(3);
    far->UpdateGuestText(4);
    const int32_t hotels = 40 + 6 * 12 + 40;
    // The guests are counted after the frame's contribution: a frame late.
    FrameIncome();
    EXPECT_EQ(FrameIncome(), hotels + 30);
    EXPECT_EQ(income->touristsInRange, 10);
    EXPECT_TRUE(Shown(income->incomeSign));

    // A hotel being sold adds nothing; the sale's end sends its guests away.
    panel.tourists = 8;
    right->StartSelling();
    FrameIncome();
    EXPECT_EQ(FrameIncome(), 40 + 40 + 12);
    Until([&] { return right->buildState == kBuildingWorking; }, 12.0f);
    EXPECT_EQ(right->guests, 0);
    EXPECT_EQ(panel.tourists, 2);
    EXPECT_FALSE(right->owned);

    // Broken or not owned, the income building earns nothing.
    income->Break();
    harness.Frame();
    EXPECT_EQ(income->GetCycleIncome(), 0);
    EXPECT_EQ(income->GetIncome(), 12);
    EXPECT_FALSE(Shown(income->incomeSign));
}

TEST_F(EconomyTest, GuestsCheckInFillTheFreeRoomSignAndTheTexts)
{
    cHotel* hotel = Place<cHotel>("hotel_button_0", 3, 3);
    ASSERT_NE(hotel, nullptr);
    ASSERT_NE(hotel->noTourist, nullptr);
    EXPECT_TRUE(Shown(hotel->noTourist));
    EXPECT_EQ(hotel->noTourist->state.GetProperty("tourists"), "4");
    EXPECT_EQ(IncomeText(hotel->GetCycleIncome(), hotel->FullHouseIncome()), "0/40");
    EXPECT_FALSE(Shown(hotel->incomeSign));

    hotel->incoming = 1;
    hotel->InsertTourist();
    EXPECT_EQ(hotel->guests, 1);
    EXPECT_EQ(hotel->incoming, 0);
    EXPECT_EQ(hotel->noTourist->state.GetProperty("tourists"), "3");
    EXPECT_TRUE(Shown(hotel->incomeSign));
    EXPECT_NE(Calls().find(Event("OnInsertTourist", hotel)), std::string::npos);
    EXPECT_EQ(level->played.back(), "insert_tourist");

    // More check-ins in the same frame sound once.
    level->played.clear();
    hotel->InsertTourist();
    hotel->InsertTourist();
    EXPECT_EQ(std::count(level->played.begin(), level->played.end(), "insert_tourist"), 0);
    StartHotelFrame();
    hotel->InsertTourist();
    hotel->InsertTourist();
    EXPECT_EQ(std::count(level->played.begin(), level->played.end(), "insert_tourist"), 1);
    EXPECT_EQ(hotel->guests, 5);

    hotel->UpdateGuestText(4);
    EXPECT_FALSE(Shown(hotel->noTourist));
    hotel->popup->Refresh();
    EXPECT_EQ(TextOf(hotel->popup->tourist), "4 / 4");
    EXPECT_EQ(TextOf(hotel->popup->income), "40");
    EXPECT_EQ(hotel->FreePlaces(), 0);
}

// ---- upgrades ----

TEST_F(EconomyTest, AnUpgradeChargesItsMaterialsSendsItsWorkersAndRaisesTheLevelAndTheValue)
{
    cHotel* hotel = Place<cHotel>("hotel_button_0", 3, 3);
    ASSERT_NE(hotel, nullptr);
    EXPECT_EQ(hotel->GetValue(), 800);
    EXPECT_TRUE(hotel->UpgradeOffered());
    EXPECT_TRUE(hotel->UpgradeAffordable());
    EXPECT_EQ(hotel->NextLevelMaterials(), 5);
    EXPECT_EQ(hotel->NextLevelWorkers(), 1);

    hotel->upgradeAction->Invoke(0);
    EXPECT_EQ(profile->materials, 35);
    EXPECT_EQ(panel.shownMaterials, 35);
    EXPECT_TRUE(hotel->upgrading);
    ASSERT_NE(hotel->progressBar, nullptr);
    harness.Frame();
    EXPECT_EQ(WorkersAt(hotel), 1u);
    // The bar starts once the worker is there and lasts building_time.
    Until([&] { return hotel->barRunning; }, 20.0f);
    EXPECT_TRUE(Heard("upgrade_process"));
    const int frames = Until([&] { return !hotel->upgrading; }, 10.0f);
    EXPECT_NEAR(static_cast<float>(frames) * kStep, 6.0f, 0.1f);
    EXPECT_EQ(hotel->level, 1);
    EXPECT_TRUE(Shown(hotel->info->childList->FindChild("level_1")));
    EXPECT_FALSE(Shown(hotel->info->childList->FindChild("level_2")));
    EXPECT_NE(Calls().find(Event("OnUpgradeComplete", hotel)), std::string::npos);
    EXPECT_EQ(level->played.back(), "process_done");
    EXPECT_EQ(hotel->GetValue(), 1200);
    EXPECT_EQ(hotel->GetMaterials(), 15);

    // Demolished, it refunds 0.8 x (10 + 5).
    hotel->ConfirmDemolish();
    const int id = ScriptObjectTable::IdOf<cBuilding>(hotel);
    Until([&] { return ScriptObjectTable::Find<cBuilding>(id) == nullptr; }, 20.0f);
    EXPECT_EQ(profile->materials, 35 + 12);
}

TEST_F(EconomyTest, TheUpgradePropertyClampsTheLevelAndShowsItsSigns)
{
    cHotel* hotel = Place<cHotel>("hotel_button_0", 3, 3);
    ASSERT_NE(hotel, nullptr);
    struct LevelCase
    {
        const char* value;
        int32_t level;
    };
    for (const LevelCase& c : {LevelCase{"7", 3}, LevelCase{"0", 0}, LevelCase{"2", 2}, LevelCase{"-4", 0}})
    {
        SCOPED_TRACE(c.value);
        hotel->state.SetProperty("upgrade", c.value);
        EXPECT_EQ(hotel->level, c.level);
        for (int32_t k = 1; k <= 3; ++k)
        {
            EXPECT_EQ(Shown(hotel->info->childList->FindChild("level_" + std::to_string(k))), k <= c.level);
        }
        EXPECT_EQ(hotel->GetValue(), 800 + 400 * c.level);
    }
    // At the last level nothing more is offered.
    hotel->SetLevel(3);
    EXPECT_FALSE(hotel->UpgradeAffordable());
    EXPECT_FALSE(hotel->UpgradeOffered());
}

TEST(EconomyRulesTest, ConditionsAndTypeIndexes)
{
    struct MatchCase
    {
        const char* condition;
        int32_t value;
        int32_t level;
        bool matches;
    };
    const MatchCase matches[] = {
        {"upgrade", 2, 1, false}, {"upgrade", 2, 2, true}, {"upgrade", 2, 3, true}, {"other", 9, 0, true}};
    for (const MatchCase& c : matches)
    {
        SCOPED_TRACE(std::string(c.condition) + " " + std::to_string(c.value) + " at " +
                     std::to_string(c.level));
        cUpgradableBuilding building("nothing_configured", nullptr);
        building.level = c.level;
        EXPECT_EQ(building.MatchesParam(c.condition, c.value), c.matches);
    }
    struct IndexCase
    {
        const char* type;
        const char* prefix;
        int32_t index;
    };
    const IndexCase indexes[] = {{"hotel_button_3", "hotel_button_", 13},
                                 {"hotel_button_", "hotel_button_", 10},
                                 {"income_button_5", "income_button_", 15},
                                 {"hotel_button_x", "hotel_button_", 10}};
    for (const IndexCase& c : indexes)
    {
        EXPECT_EQ(TypeIndexAfter(c.type, c.prefix), c.index) << c.type;
    }
    // The rating buildings come ten after them; without a configuration a
    // rating building draws one person.
    const std::pair<const char*, int32_t> ratings[] = {
        {"raiting_button_0", 20}, {"raiting_button_4", 24}, {"raiting_button_", 20}};
    for (const auto& [type, index] : ratings)
    {
        cRatingBuilding building(type, nullptr);
        EXPECT_EQ(building.GetLevelIndex(), index) << type;
        EXPECT_EQ(building.people, 1) << type;
    }
}

// ---- breakdowns and repairs ----

TEST_F(EconomyTest, ABreakdownShowsItsSignAndFigureAndARepairClickPaysAndMends)
{
    cHotel* hotel = Place<cHotel>("hotel_button_0", 3, 3);
    ASSERT_NE(hotel, nullptr);
    hotel->UpdateGuestText(2);
    EXPECT_TRUE(hotel->IsBreakdownDue() || hotel->breakdownCountdown <= 0.0f);
    hotel->Break();
    EXPECT_TRUE(hotel->IsBroken());
    EXPECT_EQ(level->played.back(), "break");
    EXPECT_TRUE(Heard("breakdown"));
    EXPECT_TRUE(Shown(hotel->repairSign));
    EXPECT_TRUE(Shown(hotel->figure));
    EXPECT_FALSE(Shown(hotel->incomeSign));
    EXPECT_EQ(panel.shortageTests, 1);
    harness.Frames(30);
    // Its "working" loops: the figure waits for the repair.
    EXPECT_EQ(hotel->figureState, 2);

    // Without the workers the click charges nothing.
    profile->workers = 0;
    const float x = hotel->transform.world._41;
    const float y = hotel->transform.world._42;
    ClickAt(x, y);
    EXPECT_EQ(profile->materials, 40);
    EXPECT_EQ(hotel->progressBar, nullptr);
    EXPECT_TRUE(hotel->IsBroken());

    // With them it pays the materials at once and runs a 4 s job.
    profile->workers = 4;
    cBuilding::CloseBuildingMenu();
    harness.Frame();
    ClickAt(x, y);
    EXPECT_EQ(profile->materials, 38);
    ASSERT_NE(hotel->progressBar, nullptr);
    EXPECT_EQ(hotel->figureState, 3);
    Until([&] { return hotel->barRunning; }, 20.0f);
    const int frames = Until([&] { return !hotel->IsBroken(); }, 10.0f);
    EXPECT_NEAR(static_cast<float>(frames) * kStep, 4.0f, 0.1f);
    EXPECT_NE(Calls().find(Event("OnRepairComplete", hotel)), std::string::npos);
    EXPECT_FLOAT_EQ(hotel->breakdownCountdown, 0.0f);
    EXPECT_FALSE(Shown(hotel->repairSign));
    EXPECT_TRUE(Shown(hotel->incomeSign));
    EXPECT_EQ(FrameIncome(), 20);
    EXPECT_EQ(panel.shortageTests, 2);
}

TEST_F(EconomyTest, OnlyTheRepairJobMendsABrokenBuilding)
{
    cHotel* hotel = Place<cHotel>("hotel_button_0", 3, 3);
    ASSERT_NE(hotel, nullptr);
    hotel->Break();
    // A demolition cancelled before its bar ran out leaves it broken.
    hotel->ConfirmDemolish();
    hotel->CancelJob();
    EXPECT_TRUE(hotel->IsBroken());
    EXPECT_EQ(Calls().find("OnRepairComplete"), std::string::npos);
}

// ---- the tourist meter ----

TEST(TouristMeterTest, FiguresGoRightToLeftOneWidthApartOrSqueezedIntoTheBox)
{
    const BoundingBox meter(Vector3(100.0f, 0.0f, 0.0f), Vector3(200.0f, 10.0f, 0.0f));
    struct LayoutCase
    {
        const char* label;
        float width;
        int32_t count;
        std::vector<float> xs;
    };
    std::vector<float> squeezed;
    for (int k = 0; k < 20; ++k)
    {
        squeezed.push_back(200.0f - 5.0f * static_cast<float>(k));
    }
    const LayoutCase cases[] = {
        {"four fit", 10.0f, 4, {140.0f, 130.0f, 120.0f, 110.0f}},
        {"ten fill it",
         10.0f,
         10,
         {200.0f, 190.0f, 180.0f, 170.0f, 160.0f, 150.0f, 140.0f, 130.0f, 120.0f, 110.0f}},
        {"twenty squeezed from the right", 10.0f, 20, squeezed},
        {"none", 10.0f, 0, {}},
        {"a negative count", 10.0f, -3, {}},
        {"a figure without width", 0.0f, 5, {}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::vector<float> xs = cTouristMeter::FigurePositions(meter, c.width, c.count);
        ASSERT_EQ(xs.size(), c.xs.size());
        for (size_t k = 0; k < xs.size(); ++k)
        {
            EXPECT_NEAR(xs[k], c.xs[k], 1e-4f) << k;
        }
    }
}

} // namespace

// The island goes (the player leaves the level) while a hotel's popup shows:
// the popup dies with the hotel before the hotel's hint manager does.
TEST_F(EconomyTest, AHotelRemovedWhileItsPopupShowsTakesItsHintAlong)
{
    cHotel* hotel = Place<cHotel>("hotel_button_0", 3, 3);
    ASSERT_NE(hotel, nullptr);
    harness.Frame();
    const Vector3 at = GetTranslationOf(hotel->transform.world);
    harness.MoveMouseToScreen(at.x, at.y);
    harness.Frames(90);
    ASSERT_TRUE(hotel->popup->state.visible);
    // The fixture deletes the level with the popup up.
}
