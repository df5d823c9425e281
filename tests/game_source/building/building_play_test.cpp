// Buildings in play on a small island: a level object with the shipped
// field under the GUI camera, its grid making buildings through
// CreateBuilding from the shipped "buildings" scene, a road row with the
// work cell at its left end and a road column, the status panel's worker
// crew under a panel object, and the level's script recording the building
// events. Frames run through the harness; the sounds are heard by name on
// the sound player.
//
// Covered: footprints, CreateBuilding by type, construction with its
// workers, bar and sounds, a job without workers, sale offers and buying,
// selling, demolition with its question, refund and cancel, the bar held
// while the game is blocked, hover and clicks, the opening drops, workers'
// ways out and home, the placement's re-check and its rest pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/core/string_utils.h"
#include "engine/source/math/random.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_object_table.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_factory.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/ground_plot.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/income_building.h"
#include "game_source/source/building/job_list.h"
#include "game_source/source/building/rating_building.h"
#include "game_source/source/building/scripted_building.h"
#include "game_source/source/building/support_building.h"
#include "game_source/source/building/tourist_wait.h"
#include "game_source/source/building_menu/cost_popups.h"
#include "game_source/source/level/level_drops.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/walkers/worker.h"
#include "game_source/source/walkers/worker_crew.h"
#include "tests/game_source/building/island_fixture.h"

namespace
{

using island_test::kColumns;
using island_test::kRoadRow;
// The road column meets the road row, which gives workers a way from the work cell to buildings on
// either side of it.
constexpr int32_t kRoadColumn = 12;
// The seconds one frame takes; the tests multiply the frame count that Until returns by it to
// check durations.
constexpr float kStep = GameHarness::kStep;
// The level's "road_speed" on location1.
constexpr float kRoadSpeed = 150.0f;
// Where the Yes/No box's yes button is on the screen.
constexpr float kYesX = 402.0f;
constexpr float kYesY = 300.0f;

// Each event is appended to one string as its name and the building's script id, so a single
// comparison checks the events, their order and that none came twice.
const char* const kScript = R"(
calls = ""
local function note(name, b) calls = calls .. name .. "(" .. tostring(b) .. ");" end
function OnBuild(b) note("OnBuild", b) end
function OnBuildComplete(b) note("OnBuildComplete", b) end
function OnSellComplete(b) note("OnSellComplete", b) end
function OnDemolishComplete(b) note("OnDemolishComplete", b) end
function OnForSale(b) note("OnForSale", b) end
)";

// The level as buildings and walkers reach it.
class TestLevel : public island_test::IslandLevel
{
public:
    using IslandLevel::IslandLevel;

    void PlaySound(const std::string& key) override { PlayOnce(Sound(key)); }
    void StopSound(const std::string& key) override
    {
        // A stop makes no sound that could be heard by name, so the keys are recorded for the
        // tests to compare.
        stopped.push_back(key);
        cSoundPlayer::Instance()->Stop(Sound(key));
    }
    float BuildTimeFactor() const override { return buildTimeFactor; }

    // The level's sound map: keys are the sounds' names but for "money".
    static SoundResourceHandle Sound(const std::string& key)
    {
        SoundResourceHandle sound;
        sound.Set(key == "money" ? "financial_operation" : key.c_str());
        return sound;
    }

    std::vector<std::string> stopped;
    // Multiplies the length of a construction, as research does in the game; 1 leaves the
    // configured seconds as they are.
    float buildTimeFactor = 1.0f;
};

// Builds the level, the panel and the worker crew around real buildings. Most tests place a
// building through Place, run frames until a state changes, and then compare the profile, the
// recorded panel changes and the script's calls.
class BuildingPlayTest : public island_test::IslandFixture<TestLevel>
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        MountIsland(true);
        // The types the profile starts with. A type left out, such as help_button_2, cannot be
        // bought by the player here, though the tests can still place it directly.
        MakeProfile({"hotel_button_0", "raiting_button_0", "income_button_0"});

        // The panel first: its workers update before the level in a frame.
        panelObject = new cGameObject("panel", harness.manager->camera);
        for (cGameObject*& text : workerTexts)
        {
            text = new cGameObject("worker", panelObject);
        }
        panel.crew.parent = panelObject;
        panel.crew.texts = {workerTexts[0], workerTexts[1]};
        LevelPanelLink = &panel;

        // A global rather than part of the level, so it outlasts the test and TearDown has to put
        // it back.
        WorkerRoadSpeed = kRoadSpeed;
        BuildIsland(kScript);
        cMapGrid& grid = level->grid;
        // Passes the grid's event on to the script. It comes for the player's placements and not
        // for direct ones, which is why tests that place directly see no OnBuild in Calls(). The
        // cast relies on the grid holding nothing but cBuilding objects.
        grid.onBuild = [](cGridBuilding* building)
        { CallBuildingEvent("OnBuild", static_cast<cBuilding*>(building)); };
        for (int32_t row = 2; row < 14; ++row)
        {
            grid.PlaceRoad(grid.CellIndex(kRoadColumn, row));
        }
        // The crew is made from the profile's numbers, four workers with none busy, which its
        // texts show as "4/4".
        panel.crew.SetWorkers(profile->workers, profile->busyWorkers);
    }

    void TearDown() override
    {
        IslandFixture::TearDown();
        // Tests that run later in the same program expect this speed, not the one SetUp chose.
        WorkerRoadSpeed = 100.0f;
    }

    // A placement by the player checks the means, charges the materials and starts the
    // construction, and gives null when the means are lacking. A direct one charges nothing and
    // gives a building that already works, ready to be sold or demolished.
    cBuilding* Place(const std::string& type, int32_t column, int32_t row, bool byPlayer)
    {
        cMapGrid& grid = level->grid;
        cGridBuilding* placed = byPlayer ? PlacePlayerBuilding(grid, grid.CellIndex(column, row), type)
                                         : PlaceBuildingAt(grid, grid.CellIndex(column, row), type, true);
        return static_cast<cBuilding*>(placed);
    }

    // Goes by the walker's target, so a recalled worker no longer counts even while it is still
    // walking home. The pointers are good until the crew is made anew.
    std::vector<cWorker*> WorkersOf(const cBuilding* building) const
    {
        std::vector<cWorker*> out;
        for (cWorker* walker : panel.crew.walkers)
        {
            if (walker->target == building)
            {
                out.push_back(walker);
            }
        }
        return out;
    }

    // Free workers before the slash, all workers after it: with two of four sent out it reads
    // "2/4".
    std::string WorkerText() const { return workerTexts[0]->state.GetProperty("text"); }

    cGameObject* workerTexts[2] = {};
    island_test::IslandPanel panel;
};

// ---- footprints ----

struct FootprintCase
{
    const char* label;
    // The model's box around the building's origin, before it is widened to whole cells.
    BoundingBox model;
    bool withConfig;
    int32_t configWidth;
    int32_t configHeight;
    int32_t columns;
    int32_t rows;
    BoundingBox fitted;
};

// One cell is 40 by 40, so a fitted box has to be a multiple of 40 on each side.
const BoundingBox kCell(Vector3(-20, -20, 0), Vector3(20, 20, 0));

// Without a configuration the model's size is rounded up to whole cells: 90 / 40 = 2.25 gives 3
// columns and 50 / 40 = 1.25 gives 2 rows, a box of 120 by 80. The fitted box keeps the origin at
// the same share of its width, so a model that starts at its origin still starts there when
// widened to 80. A model without width has no such share and is centred.
const FootprintCase kFootprints[] = {
    {"80 x 80 with a 2 x 2 configuration",
     {{-40, -40, 0}, {40, 40, 0}},
     true,
     2,
     2,
     2,
     2,
     {{-40, -40, 0}, {40, 40, 0}}},
    {"90 x 50 without a configuration",
     {{-45, -25, 0}, {45, 25, 0}},
     false,
     0,
     0,
     3,
     2,
     {{-60, -40, 0}, {60, 40, 0}}},
    {"origin at the left edge keeps its place",
     {{0, -20, 0}, {40, 20, 0}},
     true,
     2,
     1,
     2,
     1,
     {{0, -20, 0}, {80, 20, 0}}},
    {"zero width", {{10, -20, 0}, {10, 20, 0}}, false, 0, 0, 1, 1, {{-20, -20, 0}, {20, 20, 0}}},
    {"no model", BoundingBox(), false, 0, 0, 1, 1, {{-20, -20, 0}, {20, 20, 0}}},
    {"zero width with a configuration",
     {{0, 0, 0}, {0, 0, 0}},
     true,
     1,
     2,
     1,
     2,
     {{-20, -40, 0}, {20, 40, 0}}},
};

TEST(BuildingFootprintTest, ModelsFitWholeCellsWithoutNaN)
{
    for (const FootprintCase& c : kFootprints)
    {
        SCOPED_TRACE(c.label);
        BuildingConfig config;
        config.width = c.configWidth;
        config.height = c.configHeight;
        // Starts at a count that is not possible, so a result that was never written shows as a
        // failure.
        int32_t columns = -1;
        int32_t rows = -1;
        const BoundingBox fitted =
            cBuildingBase::FitToCells(c.model, kCell, c.withConfig ? &config : nullptr, columns, rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
        // A model of zero width would make the origin's share 0 / 0, and the NaN would spread into
        // the box. Checking each side names the trouble better than the unequal boxes below would.
        for (float value : {fitted.min.x, fitted.min.y, fitted.max.x, fitted.max.y})
        {
            EXPECT_TRUE(std::isfinite(value));
        }
        EXPECT_EQ(fitted, c.fitted);
    }
}

// ---- creation by type ----

TEST(BuildingFactoryTest, TheFirstRegistrationOfANameWins)
{
    BuildingTypeFactory factory;
    // The first creator returns null on purpose: had the second registration won, Create would
    // give an object instead.
    factory.Register("a", [](const std::string&, cGameObject*) -> cBuilding* { return nullptr; });
    factory.Register("a",
                     [](const std::string& type, cGameObject* level) -> cBuilding*
                     { return new cBuilding(type, level); });
    // Null is also the answer for an unknown name, so the count is what shows that "a" is still
    // registered.
    EXPECT_EQ(factory.creators.size(), 1u);
    EXPECT_EQ(factory.Create("a", nullptr), nullptr);
    EXPECT_EQ(factory.Create("b", nullptr), nullptr);
}

struct TypeCase
{
    const char* type;
    // Can differ from the type, since the object is named after the scene node it was made from:
    // "ground_1" gives an object named "ground".
    const char* objectName;
    bool (*isClass)(cBuilding*);
};

// Accepts classes derived from T as well, so it tells the kinds of building apart but cannot tell
// that a building is just the base class.
template <class T>
bool Is(cBuilding* building)
{
    return dynamic_cast<T*>(building) != nullptr;
}

// Compares the exact type, because a dynamic_cast to cBuilding would succeed for every kind of
// building.
bool IsPlain(cBuilding* building)
{
    return typeid(*building) == typeid(cBuilding);
}

// The last row shows that the class follows the registered type and not the start of its name:
// "hotel_button_4" is made as the base class and not as a cHotel.
const TypeCase kTypes[] = {
    {"hotel_button_0", "hotel_button_0", &Is<cHotel>},
    {"hotel_button_3", "hotel_button_3", &Is<cHotel>},
    {"raiting_button_5", "raiting_button_5", &Is<cRatingBuilding>},
    {"income_button_0", "income_button_0", &Is<cIncomeBuilding>},
    {"help_button_0", "help_button_0", &Is<cSupportBuilding0>},
    {"help_button_1", "help_button_1", &Is<cSupportBuilding1>},
    {"help_button_2", "help_button_2", &Is<cSupportBuilding2>},
    {"tourist_wait", "tourist_wait", &Is<cTouristWait>},
    {"ground_1", "ground", &Is<cGroundPlot>},
    {"lighthouse", "lighthouse", &Is<cScriptedBuilding>},
    {"hotel_button_4", "hotel_button_4", &IsPlain},
};

TEST_F(BuildingPlayTest, CreateBuildingMakesTheClassOfTheTypeFromItsNode)
{
    for (const TypeCase& c : kTypes)
    {
        SCOPED_TRACE(c.type);
        cBuilding* building = CreateBuilding(level, c.type);
        EXPECT_EQ(building->GetParent(), level);
        EXPECT_EQ(building->GetName(), c.objectName);
        EXPECT_TRUE(c.isClass(building));
        // These buildings were never put on the grid, so deleting them is all the clearing up they
        // need.
        delete building;
    }
    // A node of the shipped scene: fitted to its configuration's cells, its
    // children found and hidden where they wait for their moment, the sale
    // effect under its bar anchor.
    cBuilding* hotel = CreateBuilding(level, "hotel_button_0");
    EXPECT_EQ(hotel->CellWidth(), 2);
    EXPECT_EQ(hotel->CellHeight(), 2);
    // Two cells of 40 make 80, spread evenly around the origin.
    EXPECT_EQ(hotel->box.min.x, -40.0f);
    EXPECT_EQ(hotel->box.max.x, 40.0f);
    EXPECT_EQ(hotel->box.min.y, -40.0f);
    EXPECT_EQ(hotel->box.max.y, 40.0f);
    EXPECT_TRUE(hotel->owned);
    EXPECT_FALSE(Shown(hotel->notOwned));
    for (const cGameObject* hidden : {hotel->builds, hotel->light, hotel->cost, hotel->saleSign, hotel->glow})
    {
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->state.visible);
    }
    EXPECT_TRUE(Shown(hotel->parentPart));
    EXPECT_NE(hotel->buyButton, nullptr);
    EXPECT_NE(hotel->childList->FindByPath("pb/sfx/income/money"), nullptr);
    EXPECT_NE(hotel->childList->FindByPath("pb/sfx/spark"), nullptr);
    delete hotel;
    // Plots are not owned.
    cBuilding* plot = CreateBuilding(level, "ground_1");
    EXPECT_FALSE(plot->owned);
    EXPECT_TRUE(Shown(plot->notOwned));
    delete plot;
}

TEST_F(BuildingPlayTest, ATypeWithoutANodeIsLoggedAndStaysAsMade)
{
    cBuilding* building = CreateBuilding(level, "no_such_type");
    EXPECT_TRUE(log.Contains("object[buildings/no_such_type] not found"));
    EXPECT_TRUE(IsPlain(building));
    EXPECT_EQ(building->CellWidth(), 0);
    // The three starts below need the configuration's times and worker counts. They must leave the
    // state and the job list untouched rather than begin a job that has no length.
    EXPECT_EQ(building->config, nullptr);
    // Without a configuration nothing starts.
    building->StartConstruction();
    building->StartSelling();
    building->ConfirmDemolish();
    EXPECT_EQ(building->buildState, kBuildingWorking);
    EXPECT_TRUE(level->jobs.buildings.empty());
    delete building;
}

// ---- construction ----

TEST_F(BuildingPlayTest, APlayerPlacementChargesMaterialsSendsTwoWorkersRunsTheBarAndCompletesOnce)
{
    // Cell 125 of location1: column 5, row 5.
    cBuilding* hotel = Place("hotel_button_0", 5, 5, true);
    ASSERT_NE(hotel, nullptr);
    EXPECT_EQ(hotel->buildState, kBuildingUnderConstruction);
    // The profile starts with 40 materials and the hotel takes 10, charged at the placement and
    // not when the building is completed.
    EXPECT_EQ(profile->materials, 30);
    EXPECT_EQ(panel.shownMaterials, 30);
    EXPECT_GT(panel.refreshes, 0);
    // The event has already come, before any frame has run.
    EXPECT_EQ(Calls(), Event("OnBuild", hotel));
    EXPECT_TRUE(level->jobs.Contains(hotel));
    EXPECT_TRUE(Shown(hotel->builds));
    EXPECT_FALSE(Shown(hotel->parentPart));
    ASSERT_NE(hotel->progressBar, nullptr);
    // The bar exists from the placement on, but does not run until the workers are there.
    EXPECT_FALSE(hotel->barRunning);

    // The next frame's job step sends two workers, a quarter second apart.
    harness.Frame();
    std::vector<cWorker*> workers = WorkersOf(hotel);
    ASSERT_EQ(workers.size(), 2u);
    EXPECT_NEAR(workers[1]->startDelay - workers[0]->startDelay, 0.25f, 1e-4f);
    const Vector3 workCell = level->grid.CellCenter(0, kRoadRow);
    for (const cWorker* worker : workers)
    {
        EXPECT_TRUE(worker->state.visible);
        ASSERT_FALSE(worker->path.points.empty());
        // Workers set out from the work cell at the road's left end, not from where the panel
        // shows them.
        EXPECT_EQ(worker->path.points.front().position, workCell);
    }
    EXPECT_EQ(profile->busyWorkers, 2);
    EXPECT_EQ(WorkerText(), "2/4");
    EXPECT_EQ(workerTexts[1]->state.GetProperty("text"), "2/4");
    // The noise belongs to the running bar, so it must not be heard while the workers are still on
    // their way.
    EXPECT_FALSE(Heard("building_process"));

    // They arrive and hide; the bar starts with the construction's length.
    Until([&] { return hotel->barRunning; }, 10.0f);
    EXPECT_EQ(hotel->workersArrived, 2);
    EXPECT_FALSE(workers[0]->state.visible);
    // The list holds the jobs that wait for workers; once the bar runs, the building has left it.
    EXPECT_FALSE(level->jobs.Contains(hotel));
    EXPECT_TRUE(Heard("building_process"));
    ASSERT_NE(hotel->progressBar, nullptr);
    EXPECT_FLOAT_EQ(hotel->progressBar->motionAnimator->GetMaxLengthOf("build"), 6.0f);
    EXPECT_FALSE(Heard("process_done"));

    // The time is counted from the start of the bar, so the walk is not part of the 6 seconds.
    const int frames = Until([&] { return hotel->buildState == kBuildingWorking; }, 8.0f);
    EXPECT_NEAR(static_cast<float>(frames) * kStep, 6.0f, 0.1f);
    EXPECT_TRUE(Heard("process_done"));
    // The comparison with a list of one also shows that the sound was stopped exactly once.
    EXPECT_EQ(level->stopped, std::vector<std::string>{"building_process"});
    EXPECT_TRUE(hotel->jobSound.empty());
    EXPECT_EQ(Calls(), Event("OnBuild", hotel) + Event("OnBuildComplete", hotel));
    EXPECT_FALSE(Shown(hotel->builds));
    EXPECT_TRUE(Shown(hotel->parentPart));
    EXPECT_EQ(hotel->progressBar, nullptr);
    EXPECT_EQ(profile->busyWorkers, 0);
    EXPECT_EQ(WorkerText(), "4/4");
    // Half a bar of frames is not needed here: a few more are enough to show that the finished
    // state does not report its completion again.
    harness.Frames(30);
    EXPECT_EQ(Calls(), Event("OnBuild", hotel) + Event("OnBuildComplete", hotel));
}

TEST_F(BuildingPlayTest, FreeingABuildingsCellsTakesItOffTheGridAndOutOfTheJobList)
{
    cBuilding* hotel = Place("hotel_button_0", 5, 5, true);
    ASSERT_NE(hotel, nullptr);
    ASSERT_TRUE(level->jobs.Contains(hotel));
    ASSERT_EQ(level->grid.BuildingAt(level->grid.CellIndex(5, 5)), hotel);
    level->FreeCells(hotel);
    EXPECT_FALSE(level->jobs.Contains(hotel));
    EXPECT_TRUE(level->grid.buildings.empty());
    // Checked apart from the building list, because the cell keeps its own record of what stands
    // on it.
    EXPECT_EQ(level->grid.cells[static_cast<size_t>(level->grid.CellIndex(5, 5))].occupant, kCellFree);
    // Once more, and on a level link without grid or job list: nothing.
    level->FreeCells(hotel);
    // Overrides what the interface demands and gives null for the grid and the job list, so the
    // shared FreeCells is tried where there is nothing to free from.
    struct Bare : cLevelLink
    {
        cMapGrid* Grid() override { return nullptr; }
        cJobList* Jobs() override { return nullptr; }
        const std::vector<CellRect>& WorkAreas() const override { return areas; }
        cScriptInterface* Script() override { return nullptr; }
        void PlaySound(const std::string&) override {}
        void StopSound(const std::string&) override {}
        std::vector<CellRect> areas;
    } bare;
    bare.FreeCells(hotel);
    // FreeCells takes the building off the grid but leaves the object alive, so the test has to
    // delete it.
    delete hotel;
}

TEST_F(BuildingPlayTest, APlacementAfterTheMeansWentPlacesNothing)
{
    // One less than the 10 materials the hotel costs. The placement has to find this out by
    // itself, since the player may have chosen the type while there was still enough.
    profile->materials = 9;
    EXPECT_EQ(BuildStateOf("hotel_button_0"), 1);
    EXPECT_EQ(Place("hotel_button_0", 5, 5, true), nullptr);
    EXPECT_EQ(profile->materials, 9);
    EXPECT_TRUE(level->grid.buildings.empty());
    EXPECT_EQ(Calls(), "");
    profile->materials = 40;
    profile->workers = 1;
    // Materials are plentiful now, so the 1 comes from the single worker: the hotel needs two.
    EXPECT_EQ(BuildStateOf("hotel_button_0"), 1);
    // This type was not given to the profile, which is told apart from a lack of means by another
    // value.
    EXPECT_EQ(BuildStateOf("help_button_2"), 2);
    profile->workers = 2;
    EXPECT_EQ(BuildStateOf("hotel_button_0"), 0);
}

TEST_F(BuildingPlayTest, ThePlacedBuildingsClipsPlayWhereItStands)
{
    // A clip on a root (which the data lint forbids) shows the rest pose the
    // placement takes: without it, the clip would play at the creation's place.
    level->grid.creator = [](cGameObject* owner, const std::string& type) -> cGridBuilding*
    {
        // The building is made as usual and then given a clip two seconds long, so it is still
        // playing at the check ten frames later.
        cBuilding* building = CreateBuilding(owner, type);
        building->motionAnimator->SetMotion("walk_cycle");
        building->motionAnimator->player->AddClips({MotionClipDesc{"show", 0.0f, 2.0f, 2.0f, "", false}});
        return building;
    };
    cBuilding* hotel = Place("hotel_button_0", 5, 5, false);
    ASSERT_NE(hotel, nullptr);
    // The x position after the placement. A rest pose kept from the creation would move the
    // building away from it as soon as the clip plays.
    const float placedX = hotel->transform.world._41;
    hotel->motionAnimator->Play("show");
    harness.Frames(10);
    EXPECT_NEAR(hotel->transform.world._41, placedX, 0.01f);
}

// ---- jobs without workers, the bar held while blocked ----

TEST_F(BuildingPlayTest, AJobWithoutWorkersStartsItsBarAtOnceAndSellingPaysTheValue)
{
    // Placed directly, so it is already working and can be sold at once.
    cBuilding* hotel = Place("hotel_button_0", 5, 5, false);
    ASSERT_NE(hotel, nullptr);
    hotel->sellAction->Invoke(0);
    EXPECT_EQ(hotel->buildState, kBuildingBeingSold);
    EXPECT_EQ(hotel->cancelName, "cancel_sell");
    EXPECT_FALSE(panel.frozen);
    EXPECT_TRUE(Heard("financial_operation"));
    // Called by hand before any frame has run: it returns true at once because a sale waits for no
    // workers.
    EXPECT_TRUE(hotel->BeginJobBar());
    EXPECT_TRUE(hotel->barRunning);
    EXPECT_TRUE(WorkersOf(hotel).empty());

    Until([&] { return hotel->buildState == kBuildingWorking; }, 8.0f);
    // The value is paid once, when the bar ends: 3000 + 800 gives the 3800 below.
    EXPECT_EQ(panel.changes, (std::vector<island_test::IslandPanel::Change>{{800, false}}));
    EXPECT_EQ(profile->money, 3800);
    EXPECT_FALSE(hotel->owned);
    EXPECT_TRUE(Shown(hotel->notOwned));
    // The sold building is offered again at a tenth more, 800 * 1.1 = 880. As both bounds are
    // equal, the next offer can ask no other price.
    EXPECT_EQ(hotel->minCost, 880);
    EXPECT_EQ(hotel->maxCost, 880);
    EXPECT_EQ(TextOf(hotel->childList->FindByPath("pb/sfx/income/money")), "+800");
    EXPECT_EQ(Calls(), Event("OnSellComplete", hotel));
    EXPECT_TRUE(hotel->IsOfferable());
    // Its next offer asks the marked-up value.
    hotel->OnForSale(5.0f);
    EXPECT_EQ(hotel->price, 880);
}

// A job whose length is no finite number used to keep its bar, and so its
// workers, for ever: it takes the default length, with a record.
TEST_F(BuildingPlayTest, AJobOfNoFiniteLengthEndsAfterTheDefaultAndFreesItsWorkers)
{
    // A reference into the manager's own records, so the changes below reach buildings that use
    // this configuration.
    BuildingConfig& hotel = cBuildingManager::Instance()->configs["hotel_button_0"];
    // Finite as read, but the research factor takes it past the float range.
    hotel.buildingTime = 3e38f;
    // Doubling 3e38 passes the largest float, about 3.4e38, and gives infinity, although the
    // record itself holds a finite number.
    level->buildTimeFactor = 2.0f;
    cBuilding* built = Place("hotel_button_0", 5, 5, true);
    ASSERT_NE(built, nullptr);
    Until([&] { return built->barRunning; }, 10.0f);
    ASSERT_TRUE(built->barRunning);
    EXPECT_FLOAT_EQ(built->progressBar->motionAnimator->GetMaxLengthOf("build"), kDefaultJobSeconds);
    Until([&] { return built->buildState == kBuildingWorking; }, kDefaultJobSeconds + 1.0f);
    EXPECT_EQ(built->buildState, kBuildingWorking);
    // The workers are held for as long as the bar runs, so an endless job would have kept both for
    // good.
    EXPECT_EQ(profile->busyWorkers, 0);
    EXPECT_TRUE(log.Contains("hotel_button_0: a job of inf seconds could never end; it takes 5"));

    // A sale of a record that holds no number.
    hotel.buildingTime = std::nanf("");
    // A sale takes its length from buildingTime as well, so it meets the NaN just set. Here it is
    // compared as a number that equals nothing, not as one that is too large.
    built->StartSelling();
    EXPECT_TRUE(built->BeginJobBar());
    Until([&] { return built->buildState == kBuildingWorking; }, kDefaultJobSeconds + 1.0f);
    EXPECT_EQ(built->buildState, kBuildingWorking);
    EXPECT_FALSE(built->owned);
    EXPECT_TRUE(log.Contains("a job of nan seconds could never end"));
}

TEST_F(BuildingPlayTest, TheBarStandsStillWhileTheGameIsBlocked)
{
    cBuilding* hotel = Place("hotel_button_0", 5, 5, false);
    ASSERT_NE(hotel, nullptr);
    hotel->StartSelling();
    harness.Frame();
    ASSERT_TRUE(hotel->barRunning);
    panel.blocked = true;
    // Ten seconds is longer than the hotel's whole bar, so the sale would be over by now if the
    // bar had kept running.
    harness.Frames(static_cast<int>(10.0f / kStep));
    EXPECT_EQ(hotel->buildState, kBuildingBeingSold);
    EXPECT_TRUE(hotel->barPaused);
    panel.blocked = false;
    Until([&] { return hotel->buildState == kBuildingWorking; }, 7.0f);
    // The money comes once, after the block is lifted, and not a second time for the time spent
    // waiting.
    EXPECT_EQ(profile->money, 3800);
}

// ---- sale offers ----

TEST_F(BuildingPlayTest, OffersKeepTheirBoundsAndRounding)
{
    cBuilding* income = Place("income_button_0", 5, 5, false);
    ASSERT_NE(income, nullptr);
    income->SetOwned(false);
    // A fixed seed makes the 200 prices the same in every run, so a failure can be repeated.
    SetRandomSeed(7);
    for (int i = 0; i < 200; ++i)
    {
        income->OnForSale(1.0f);
        ASSERT_GE(income->price, 1000);
        ASSERT_LT(income->price, 10000);
        // The random price is cut down to a full hundred. The lower bound is a full hundred
        // itself, so the cut cannot take a price below it here.
        ASSERT_EQ(income->price % 100, 0) << income->price;
    }
    struct Bounds
    {
        const char* minCost;
        const char* maxCost;
        int32_t price;
    };
    // Equal bounds are asked as they are, so 2345 stays 2345. Otherwise the price is drawn below
    // the upper bound and cut to a hundred: between 150 and 151 only 150 can be drawn, which
    // becomes 100.
    for (const Bounds& c : {Bounds{"150", "150", 150}, Bounds{"150", "151", 100}, Bounds{"100", "101", 100},
                            Bounds{"2345", "2345", 2345}})
    {
        SCOPED_TRACE(std::string(c.minCost) + ".." + c.maxCost);
        // The bounds are set as text properties, the way a scene or a script gives them.
        income->state.SetProperty("min_cost", c.minCost);
        income->state.SetProperty("max_cost", c.maxCost);
        income->OnForSale(1.0f);
        EXPECT_EQ(income->price, c.price);
        EXPECT_EQ(TextOf(income->cost), std::to_string(c.price));
    }
    EXPECT_TRUE(Shown(income->saleSign));
    // A building that is already on offer must not be picked for another offer until this one
    // closes.
    EXPECT_FALSE(income->IsOfferable());
    EXPECT_NE(Calls().find(Event("OnForSale", income)), std::string::npos);
}

TEST_F(BuildingPlayTest, AnOfferClosesAfterItsSecondsAndBuyingChargesThePrice)
{
    cBuilding* income = Place("income_button_0", 5, 5, false);
    ASSERT_NE(income, nullptr);
    // Setting the property changes the owned flag directly, as the check below shows; SetOwned is
    // the other way to do it.
    income->state.SetProperty("player_own", "false");
    EXPECT_FALSE(income->owned);
    income->state.SetProperty("min_cost", "900");
    income->state.SetProperty("max_cost", "900");
    income->OnForSale(1.0f);
    const int frames = Until([&] { return income->offerClosed; }, 2.0f);
    // The offer ends in the first frame that passes its time, so the count may be off by a frame
    // or two.
    EXPECT_NEAR(static_cast<float>(frames) * kStep, 1.0f, 2 * kStep);
    EXPECT_FALSE(Shown(income->saleSign));
    EXPECT_FALSE(Shown(income->cost));
    EXPECT_TRUE(income->IsOfferable());

    // The buy button follows the money while the sign shows.
    income->OnForSale(5.0f);
    // One short of the price. The button is brought up to date in the building's update, so a
    // frame has to run before each check.
    profile->money = 899;
    harness.Frame();
    EXPECT_FALSE(income->buyButton->state.enabled);
    profile->money = 3000;
    harness.Frame();
    EXPECT_TRUE(income->buyButton->state.enabled);
    // Forgets the sounds made so far, so the one found below belongs to the purchase.
    heard.clear();
    // Fires the button's event directly, which leaves the pointer and the hit test out of this
    // test.
    income->buyButton->FireEvent("on_click");
    EXPECT_TRUE(income->owned);
    EXPECT_FALSE(Shown(income->notOwned));
    EXPECT_FALSE(Shown(income->saleSign));
    // The price goes through the panel as a negative change: 3000 - 900 = 2100.
    EXPECT_EQ(panel.changes, (std::vector<island_test::IslandPanel::Change>{{-900, false}}));
    EXPECT_EQ(profile->money, 2100);
    EXPECT_FALSE(panel.frozen);
    EXPECT_TRUE(Heard("financial_operation"));
}

TEST_F(BuildingPlayTest, TheOffersPricePopupShowsOnTheBuyButtonRedWhenUnaffordable)
{
    cBuilding* income = Place("income_button_0", 5, 5, false);
    ASSERT_NE(income, nullptr);
    income->state.SetProperty("player_own", "false");
    income->state.SetProperty("min_cost", "900");
    income->state.SetProperty("max_cost", "900");
    income->OnForSale(30.0f);
    ASSERT_NE(income->sellHint, nullptr);
    ASSERT_NE(income->sellHint->cost, nullptr);
    harness.Frame();
    // The building's hints wait a second on the sign's button.
    const Vector3 at = GetTranslationOf(income->buyButton->transform.world);
    harness.MoveMouseToScreen(at.x, at.y);
    harness.Frames(30);
    // After 30 frames the second is not over yet; with the 40 that follow it is.
    EXPECT_FALSE(income->sellHint->state.visible);
    harness.Frames(40);
    EXPECT_TRUE(income->sellHint->state.visible);
    // The hint holds its price as a plain object, and the text and font can be reached only
    // through the text class.
    const auto* cost = dynamic_cast<const cText*>(income->sellHint->cost);
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(WideToUtf8(cost->GetStoredText()), "900");
    // Font 29 marks a price the player can pay and 31, further down, one that is too high. The
    // hint follows the money while it is open.
    EXPECT_EQ(cost->textNode->GetFont(), 29);
    // Equal to the money is affordable; one less is not.
    profile->money = 900;
    harness.Frame();
    EXPECT_EQ(cost->textNode->GetFont(), 29);
    profile->money = 899;
    harness.Frame();
    EXPECT_EQ(cost->textNode->GetFont(), 31);
    harness.MoveMouseToScreen(20.0f, 20.0f);
    harness.Frames(30);
    EXPECT_FALSE(income->sellHint->state.visible);
}

// ---- demolition ----

TEST_F(BuildingPlayTest, DemolitionAsksThenRefundsMostMaterialsAndFreesTheCells)
{
    // A rating building of 7 materials: the refund is trunc(5.6).
    const std::string text = "<config><building_config><building name=\"raiting_button_0\" pad_type=\"land\" "
                             "size=\"1, 1\" materials=\"7\" worker=\"1\" demolish_time=\"2\" "
                             "demolish_worker=\"1\" upgrade_cost_0=\"300\"/></building_config></config>";
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    cXmlDocument document;
    ASSERT_TRUE(document.Load(stream));
    // Replaces the shipped record before the building is placed, so the building is made with
    // these numbers.
    manager->ReadConfig(document.GetRoot());
    // The question needs the game's message boxes, which this fixture does not make by itself; the
    // frames let them get ready.
    CreateMessageBoxes();
    harness.Frames(2);
    cBuilding* rating = Place("raiting_button_0", 3, 3, false);
    ASSERT_NE(rating, nullptr);
    // The building is deleted when the demolition ends, so the test keeps its id and looks it up
    // instead of trusting the pointer.
    const int id = ScriptObjectTable::IdOf<cBuilding>(rating);

    rating->demolishAction->Invoke(0);
    // Asking about a demolition also cancels what the panel was doing, once.
    EXPECT_EQ(panel.cancels, 1);
    ASSERT_NE(yesNoMessageBox.Get(), nullptr);
    UntilWorking(yesNoMessageBox);
    EXPECT_EQ(TextOf(yesNoMessageBox->childList->FindByPath("window_profile_small/text_title")), "Demolish");
    EXPECT_EQ(TextOf(yesNoMessageBox->childList->FindByPath("window_profile_small/text_window")),
              WideToUtf8(cTextManager::Instance()->GetText("demolish_ask")));
    // The question alone changes nothing; the demolition starts with the click on yes.
    EXPECT_EQ(rating->buildState, kBuildingWorking);
    ClickAt(kYesX, kYesY);
    EXPECT_EQ(rating->buildState, kBuildingBeingDemolished);
    EXPECT_EQ(rating->cancelName, "cancel_demolish");

    // The building may be gone in the frame its animation ends.
    Until([&] { return ScriptObjectTable::Find<cBuilding>(id) == nullptr || rating->demolishing; }, 10.0f);
    // The wait above asks for the id first, so the building's field is not read once the object is
    // gone. The sound is checked by name for the same reason.
    EXPECT_TRUE(Heard("demolish_process"));
    Until([&] { return ScriptObjectTable::Find<cBuilding>(id) == nullptr; }, 2.0f);
    // Put together from the id, since the building can no longer be asked for it.
    EXPECT_NE(Calls().find("OnDemolishComplete(" + std::to_string(id) + ");"), std::string::npos);
    // Four fifths of 7 are 5.6, cut to 5, and 40 + 5 = 45.
    EXPECT_EQ(profile->materials, 45);
    EXPECT_EQ(panel.shownMaterials, 45);
    EXPECT_TRUE(level->grid.buildings.empty());
    EXPECT_EQ(level->grid.cells[static_cast<size_t>(level->grid.CellIndex(3, 3))].occupant, kCellFree);
    EXPECT_EQ(WorkerText(), "4/4");
}

TEST_F(BuildingPlayTest, ACancelledDemolitionKeepsTheBuildingAndRefundsNothing)
{
    cBuilding* rating = Place("raiting_button_0", 3, 3, false);
    ASSERT_NE(rating, nullptr);
    // Starts the demolition without the question, which the test before this one covers.
    rating->ConfirmDemolish();
    harness.Frame();
    ASSERT_EQ(WorkersOf(rating).size(), 1u);
    EXPECT_EQ(WorkerText(), "3/4");
    // The worker is released at the cancel itself, without waiting for it to walk home.
    rating->cancelAction->Invoke(0);
    EXPECT_EQ(rating->buildState, kBuildingWorking);
    EXPECT_EQ(rating->progressBar, nullptr);
    EXPECT_TRUE(rating->cancelName.empty());
    EXPECT_FALSE(level->jobs.Contains(rating));
    EXPECT_TRUE(WorkersOf(rating).empty());
    EXPECT_EQ(WorkerText(), "4/4");
    // Long enough for a demolition that was still running in secret to finish and show itself in
    // the materials or on the grid.
    harness.Frames(static_cast<int>(5.0f / kStep));
    EXPECT_EQ(profile->materials, 40);
    EXPECT_EQ(level->grid.buildings.size(), 1u);
    // Neither the direct placement nor the cancel tells the script anything.
    EXPECT_EQ(Calls(), "");
}

TEST_F(BuildingPlayTest, OnlyOwnedBuildingsAreAskedAboutDemolition)
{
    CreateMessageBoxes();
    harness.Frames(2);
    cBuilding* income = Place("income_button_0", 5, 5, false);
    income->SetOwned(false);
    // Called directly rather than through the button, so the refusal has to come from the building
    // itself.
    income->AskDemolish();
    harness.Frame();
    EXPECT_FALSE(yesNoMessageBox->IsShown());
    // The panel's mode is left alone too: the ownership check comes before the cancel.
    EXPECT_EQ(panel.cancels, 0);
}

// ---- hover ----

TEST_F(BuildingPlayTest, TheGlowShowsWhileTheMouseIsOverTheBuilding)
{
    cBuilding* hotel = Place("hotel_button_0", 5, 5, false);
    ASSERT_NE(hotel, nullptr);
    const float x = hotel->transform.world._41;
    const float y = hotel->transform.world._42;
    // The hotel reaches 40 to each side of its middle, so 30 off in both directions is still
    // inside, and 50 further down is outside.
    harness.MoveMouseToScreen(x + 30.0f, y - 30.0f);
    harness.Frames(2);
    EXPECT_TRUE(hotel->mouseOver);
    EXPECT_TRUE(Shown(hotel->glow));
    harness.MoveMouseToScreen(x + 50.0f, y);
    harness.Frames(2);
    EXPECT_FALSE(hotel->mouseOver);
    EXPECT_FALSE(Shown(hotel->glow));
}

TEST_F(BuildingPlayTest, AClickSelectsAWorkingBuildingWithItsSoundButNotInDemolishMode)
{
    cBuilding* hotel = Place("hotel_button_0", 5, 5, false);
    // Placed by the player, so it stays under construction during this test, while the hotel
    // already works.
    cBuilding* built = Place("raiting_button_0", 15, 5, true);
    ASSERT_NE(built, nullptr);
    hotel->state.SetProperty("click_snd", "hotel_click");
    const float x = hotel->transform.world._41;
    const float y = hotel->transform.world._42;

    // The panel's demolish mode, in which a click on a building must not select it.
    panel.mode = 3;
    ClickAt(x, y);
    EXPECT_EQ(cBuilding::Selected(), nullptr);
    panel.mode = 0;
    heard.clear();
    ClickAt(x, y);
    EXPECT_EQ(cBuilding::Selected(), hotel);
    EXPECT_TRUE(Shown(hotel->light));
    EXPECT_TRUE(Heard("hotel_click"));

    // Under construction it has nothing to cancel: no selection.
    ClickAt(built->transform.world._41, built->transform.world._42);
    // The click on the unfinished building does not clear the selection either: the hotel keeps
    // it.
    EXPECT_EQ(cBuilding::Selected(), hotel);
    // Being sold it can be cancelled: selected, without a sound.
    hotel->StartSelling();
    // Closing the menu drops the selection and its light, so the selection found after the next
    // click is a new one.
    cBuilding::CloseBuildingMenu();
    EXPECT_FALSE(Shown(hotel->light));
    heard.clear();
    ClickAt(x, y);
    EXPECT_EQ(cBuilding::Selected(), hotel);
    EXPECT_FALSE(Heard("hotel_click"));
}

// ---- the opening drops ----

TEST_F(BuildingPlayTest, TheDescriptionsOwnedBuildingsDropOneEveryThirdOfASecond)
{
    cBuilding* first = Place("raiting_button_0", 3, 3, false);
    cBuilding* second = Place("hotel_button_0", 5, 5, false);
    cBuilding* unowned = Place("income_button_0", 9, 5, false);
    cBuilding* third = Place("help_button_0", 15, 3, false);
    // Stands on the grid like the others but must be missing from the queue.
    unowned->SetOwned(false);
    cBuildingDrops drops;
    drops.Prepare(level->grid);
    // By type index, stable: the support building's -1, the hotel's 10,
    // the rating building's 20.
    EXPECT_EQ(drops.queue, (std::vector<cBuilding*>{third, second, first}));
    // One at the first step, then one every 0.3 s; done once none is left.
    std::vector<size_t> left;
    bool done = false;
    // The limit of 60 frames keeps a queue that never empties from hanging the test.
    for (int frame = 0; frame < 60 && !done; ++frame)
    {
        done = drops.Update(kStep, level);
        // Records how many buildings still wait after each frame, so the checks below can look at
        // single frames.
        left.push_back(drops.queue.size());
    }
    ASSERT_TRUE(done);
    ASSERT_GE(left.size(), 37u);
    // With the first drop in frame 0, the next fall near frames 18 and 36. The checks look just
    // beside them, at 17, 19 and 35, because summing the frame times may shift a drop by one
    // frame.
    EXPECT_EQ(left[0], 2u);
    EXPECT_EQ(left[17], 2u);
    EXPECT_EQ(left[19], 1u);
    EXPECT_EQ(left[35], 1u);
    EXPECT_LE(left.size(), 40u);
}

// ---- workers ----

TEST_F(BuildingPlayTest, DispatchIsAllOrNoneAndOncePerBuilding)
{
    cBuilding* hotel = Place("hotel_button_0", 5, 5, false);
    ASSERT_TRUE(panel.crew.DispatchWorkers(2, hotel));
    // Two workers are still free, so the refusal comes from the hotel already having its crew.
    EXPECT_FALSE(panel.crew.DispatchWorkers(1, hotel));
    cBuilding* rating = Place("raiting_button_0", 3, 3, false);
    // Three are asked for and two are free. None is sent, as a part of a crew could never start
    // the job.
    EXPECT_FALSE(panel.crew.DispatchWorkers(3, rating));
    EXPECT_EQ(profile->busyWorkers, 2);
    EXPECT_EQ(WorkerText(), "2/4");
    EXPECT_TRUE(WorkersOf(rating).empty());
    panel.crew.ReleaseWorkers(hotel);
    EXPECT_EQ(profile->busyWorkers, 0);
    EXPECT_EQ(WorkerText(), "4/4");
    // A smaller total makes the crew anew.
    panel.crew.SetWorkers(3, 0);
    // The former walkers are gone after this, so worker pointers taken earlier must not be used
    // again.
    EXPECT_EQ(panel.crew.walkers.size(), 3u);
    EXPECT_EQ(WorkerText(), "3/3");
}

TEST_F(BuildingPlayTest, ARecalledWorkerWalksBackToTheWorkCellAndHides)
{
    cBuilding* hotel = Place("hotel_button_0", 16, 4, false);
    ASSERT_TRUE(panel.crew.DispatchWorkers(1, hotel));
    cWorker* worker = WorkersOf(hotel).front();
    EXPECT_EQ(worker->home.firstColumn, 0);
    EXPECT_EQ(worker->home.firstRow, kRoadRow);
    // Gives the worker time to set out and be seen on the map, so the recall finds it on the way.
    harness.Frames(60);
    ASSERT_TRUE(worker->state.visible);
    panel.crew.ReleaseWorkers(hotel);
    // It counts as free from the moment of the recall, though it still has to walk back.
    EXPECT_TRUE(worker->idle);
    EXPECT_FALSE(worker->fading);
    // Paths end beside their target: the road cell next to the work cell.
    ASSERT_FALSE(worker->path.points.empty());
    EXPECT_EQ(worker->path.points.back().position, level->grid.CellCenter(1, kRoadRow));
    Until([&] { return !worker->state.visible; }, 10.0f);
    EXPECT_FALSE(worker->fading);
    // It vanishes beside the work cell, where its path ended, and not on it.
    EXPECT_EQ(worker->cell.firstColumn, 1);
    EXPECT_EQ(worker->cell.firstRow, kRoadRow);
}

TEST_F(BuildingPlayTest, AWorkerCutOffFromHomeFadesWhereItStands)
{
    cBuilding* hotel = Place("hotel_button_0", 16, 4, false);
    ASSERT_TRUE(panel.crew.DispatchWorkers(1, hotel));
    cWorker* worker = WorkersOf(hotel).front();
    harness.Frames(60);
    // Closes the land and removes whatever stood on it, roads included, so the search finds no way
    // home from anywhere.
    for (MapCell& cell : level->grid.cells)
    {
        cell.available = 0;
        cell.occupant = kCellFree;
    }
    // Recalls the worker directly, since the crew's own count does not matter here.
    worker->Recall();
    EXPECT_TRUE(worker->fading);
    const Vector3 stood(worker->transform.world._41, worker->transform.world._42, 0.0f);
    const int frames = Until([&] { return !worker->state.visible; }, 3.0f);
    EXPECT_NEAR(static_cast<float>(frames) * kStep, cWorker::kFadeSeconds, 2 * kStep);
    // The place is the same as before the fade, so the worker did not start walking without a
    // path.
    EXPECT_EQ(Vector3(worker->transform.world._41, worker->transform.world._42, 0.0f), stood);
}

TEST_F(BuildingPlayTest, AnUnreachableBuildingSendsItsWorkersStraightHome)
{
    // Walled in by unavailable cells: no way from the work cell.
    cBuilding* rating = Place("raiting_button_0", 20, 3, false);
    cMapGrid& grid = level->grid;
    // Closes the eight cells around the building, which itself covers the single cell in the
    // middle.
    for (int32_t column = 19; column <= 21; ++column)
    {
        for (int32_t row = 2; row <= 4; ++row)
        {
            if (column != 20 || row != 3)
            {
                grid.cells[static_cast<size_t>(grid.CellIndex(column, row))].available = 0;
            }
        }
    }
    rating->ConfirmDemolish();
    harness.Frames(3);
    // The workers are given back as soon as no path is found, instead of being held by a building
    // they cannot reach.
    EXPECT_TRUE(WorkersOf(rating).empty());
    EXPECT_EQ(profile->busyWorkers, 0);
    EXPECT_EQ(rating->workersArrived, 0);
    // The job is not dropped: the building stays listed and in its demolition state, with no
    // worker arrived and so without a running bar.
    EXPECT_TRUE(level->jobs.Contains(rating));
    EXPECT_EQ(rating->buildState, kBuildingBeingDemolished);
}

} // namespace
