// What a level leaves behind when it goes, played through the game: the
// pause of a mini-game given up for the main menu (location1 is still won
// afterwards), the level functions a script state calls after its level,
// a level whose loading asks for another, a results window left open by
// the level's own script, a restart in the middle of a rescue, a level
// replaced in build or demolish mode, a description read from inside a
// timed event, the description's check periods and the old level's hide.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/math/random.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/building/scripted_building.h"
#include "game_source/source/mini_games/mini_games.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/walkers/worker.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/level/level_play_fixture.h"
#include "tests/support/log_capture.h"

namespace
{

namespace fs = std::filesystem;

// A point for clicks and hovers that aim at no object: it moves the results window on and takes
// the pointer off a building after a repair click.
constexpr float kAsideX = 20.0f;
constexpr float kAsideY = 20.0f;

// Files a test writes must be in place before the level that reads them loads, so WriteData comes
// ahead of PlayLocation1. The inherited level pointer is not followed automatically: a test that
// ends up on another island assigns it again before using it.
class LevelLifetimeTest : public level_test::LevelPlay
{
protected:
    LevelLifetimeTest() : LevelPlay("pl_level_lifetime_test") {}

    // In place of a script or a description of the game's data.
    void WriteData(const std::string& relative, const std::string& text)
    {
        // Opening for output empties an existing file, so the text replaces the whole of it. The
        // temporary stream closes at the end of the statement, and the game can read the file
        // straight away.
        std::ofstream(fs::path(data) / relative) << text;
    }

    std::string ReadData(const std::string& relative) const
    {
        // A file that cannot be opened yields an empty string, which the callers notice when the
        // text they search for is not found.
        std::ifstream in(fs::path(data) / relative);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The player stays on the island the script chose, not sent to the map.
    void ExpectOnTheScriptsIsland(const std::string& name)
    {
        // Taken before any frame runs, so that a later replacement shows up as a different
        // pointer. A failed ASSERT leaves only this helper, which is why the tests call it last.
        cLevel* next = game->currentLevel;
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(next->GetName(), name);
        // Thirty frames give a delayed exit time to begin. The pointer alone would miss a level
        // that is already fading out, hence the check against kDisappearing as well.
        Frames(30);
        EXPECT_EQ(game->currentLevel, next);
        EXPECT_TRUE(next->state.visible);
        EXPECT_NE(next->GetState(), cWindow::kDisappearing);
        EXPECT_FALSE(WorldMap()->state.visible);
    }

    // As the player does: a click shows every line, then OK.
    void CloseResults()
    {
        cResultsWindow* results = gResultsWindow.load();
        ASSERT_TRUE(UntilWorking(results, 10.0f));
        // The limit of ten clicks ends the loop even if the stage never moves. A window already at
        // its last stage gets no click.
        for (int i = 0; i < 10 && results->stage < cResultsWindow::kLastStage; ++i)
        {
            Click(kAsideX, kAsideY);
        }
        ClickOn(results, "window_results/ok");
        UntilState(results, cWindow::kClosed);
    }
};

TEST_F(LevelLifetimeTest, AHiddenObjectGameLeftForTheMenuPausesNothingAndLocation1IsWonAfterwards)
{
    // A fixed seed, set before anything is loaded, makes the random draws repeat from run to run.
    SetRandomSeed(20261217);
    ASSERT_NO_FATAL_FAILURE(PlayLocation2());
    ASSERT_NO_FATAL_FAILURE(SelectLighthouse());
    // "Search" stops the level for the game; its "Menu" gives the game up.
    ClickOn(SearchButton());
    // The cast gives null both for no window and for a window of another type, so the one ASSERT
    // covers both.
    auto* ispy = dynamic_cast<cIspyGame*>(Window("ispy_1"));
    ASSERT_NE(ispy, nullptr);
    ASSERT_TRUE(UntilWorking(ispy));
    ClickOn(ispy, "back/interface/menu");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox)) << "leaving the game asked nothing";
    ClickOn(yesNoMessageBox, "window_profile_small/yes");
    ASSERT_TRUE(game->InMainMenu());
    // Read in the menu, before another island is entered. The clock check further down then shows
    // that the next level really runs.
    EXPECT_FALSE(Panel()->dialogPause);

    // The next island runs its clock and its timer once a second.
    ASSERT_NO_FATAL_FAILURE(EnterMap());
    level = EnterLocation1();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(UntilWorking(level));
    ASSERT_NO_FATAL_FAILURE(CloseGoals());
    ASSERT_TRUE(FramesUntil([this] { return level->started; }, 5.0f));

    cBuilding* hotel = Build(0, "hotel_button_0", 6, 6);
    ASSERT_NE(hotel, nullptr);
    // The level has been running while the hotel was built, so the difference is measured and not
    // the clock itself. Three seconds of frames must add between 2.8 and 3.2.
    const float clock = level->levelTime;
    Frames(3 * game_test::kFramesPerSecond);
    EXPECT_NEAR(level->levelTime - clock, 3.0f, 0.2f);
    // A lower bound only, because the count also holds the calls made before the three measured
    // seconds.
    EXPECT_GE(std::stoi(Var("calls_OnTimer")), 3);
    cBuilding* shop = Build(2, "income_button_0", 9, 6);
    ASSERT_NE(shop, nullptr);
    cBuilding* second = Build(0, "hotel_button_0", 6, 3);
    ASSERT_NE(second, nullptr);

    // Both goals in time: a medal. Meanwhile the player rescues whoever
    // falls in and repairs what breaks.
    const auto play = [&]
    {
        // The first swimmer comes with a tip on saving him.
        if (!level->dialogs.empty() && level->dialogs.front()->GetState() == cWindow::kWorking)
        {
            ClickOn(level->dialogs.front(), "back/close");
        }
        cGameObject* swimmer = level->CurrentSwimmer();
        // A rescueState of 0 means no rescue is under way. Without that condition the swimmer
        // would be clicked again on each frame of his rescue.
        if (swimmer != nullptr && swimmer->state.visible && level->rescueState == 0)
        {
            ClickOn(swimmer, "tourist/click_area");
        }
        for (cBuilding* building : {hotel, shop, second})
        {
            // Null for a building that cannot break. A progress bar means the repair is already
            // running, so a broken building is clicked once and then left alone.
            auto* repairable = dynamic_cast<cRepairableBuilding*>(building);
            if (repairable != nullptr && repairable->IsBroken() && repairable->progressBar == nullptr)
            {
                ClickOn(repairable);
                Hover(kAsideX, kAsideY);
            }
        }
        // FramesUntil calls this as its condition, so the player's actions and the test for
        // victory happen together, again and again until the level is completed or 400 seconds
        // have passed.
        return level->completed;
    };
    ASSERT_TRUE(FramesUntil(play, 400.0f)) << "not won: tourists " << Panel()->status.tourists << ", money "
                                           << CurrentGameProfile->money << ", clock " << level->levelTime;
    ASSERT_NO_FATAL_FAILURE(CloseResults());
    EXPECT_GE(CurrentGameProfile->levelResults["location1"].medal, 2);
    EXPECT_TRUE(UntilWorking(WorldMap(), 10.0f));
}

TEST_F(LevelLifetimeTest, AScriptStateThatOutlivesItsLevelReachesNoLevelFunction)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    LeaveLevelToMap();
    // Leaving for the map does not delete the level at once. Both pointers must be null before the
    // script below runs, or its calls could still find a level.
    ASSERT_TRUE(Until([this] { return game->currentLevel == nullptr && gActiveLevel == nullptr; }, 5.0f))
        << "location1 was never deleted";
    ASSERT_TRUE(UntilWorking(WorldMap()));

    // A state made now sees the names; none of them reaches the gone level.
    cScriptInterface* script = cScriptServer::Instance()->CreateInterface();
    // Six level functions are called, one each of set_loc_var, get_loc_var, load_xml,
    // level_complete, stop_level and play_time, and the log must hold six records. A call that
    // raised a script error would end the chunk early and leave the count short.
    const std::string source = "set_loc_var('a', 'b') answer = get_loc_var('a') "
                               "load_xml('location1') level_complete() stop_level(true) play_time(5)";
    cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
    script->RunBuffer(stream);
    cScriptServer::DestroyInterface(script);
    EXPECT_EQ(LogCount("no level answers it now"), 6);
    // A request put off to a later frame would show here, as a map that stops working or a new
    // level.
    Frames(10);
    EXPECT_EQ(WorldMap()->GetState(), cWindow::kWorking);
    EXPECT_EQ(game->currentLevel, nullptr);
}

TEST_F(LevelLifetimeTest, ALevelWhoseLoadingAsksForAnotherGivesWayToIt)
{
    // OnLoading asks for location1 while location2 is still being loaded, so one load starts
    // inside another. The variable it sets first marks the script that must give way.
    WriteData("scripts/location2.lua",
              "function OnLoading() set_loc_var('redirected', '1') load_level('location1') end\n"
              "function Initialize() load_xml('location2') end\n");
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // The island arrived at is also called location1, so the name cannot tell it from the one
    // left; only the pointer can.
    cLevel* first = level;
    Lua("load_level('location2')");
    cLevel* next = game->currentLevel;
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, first);
    EXPECT_EQ(next->GetName(), "location1");
    ASSERT_TRUE(UntilWorking(next));
    level = next;
    // The level functions answer the level that runs, whose script loaded
    // and initialised once.
    EXPECT_EQ(Var("calls_OnLoading"), "1");
    EXPECT_EQ(Var("calls_Initialize"), "1");
    // Empty because the variable was set by location2's script. A value of 1 would mean that the
    // abandoned level's variables had reached the one that runs.
    EXPECT_EQ(Var("redirected"), "");
    EXPECT_EQ(Eval("building_count('raiting_button_0')"), "1");
    EXPECT_EQ(gActiveLevel, next);
    // The game, the global pointer and the panel each hold the current level, and after the nested
    // load all three must agree.
    EXPECT_EQ(Panel()->status.levelObject, next);
}

TEST_F(LevelLifetimeTest, AResultsWindowLeftByTheLevelsOwnScriptCallsNothingOfItWhenClosed)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // Both calls stand in one chunk, so location1 is replaced right after its completion, before
    // the player can touch the results window.
    Lua("level_complete() load_level('location2')");
    ASSERT_NO_FATAL_FAILURE(CloseResults());
    ExpectOnTheScriptsIsland("location2");
}

TEST_F(LevelLifetimeTest, AnIslandStartedByOnLevelCompleteStaysWhenTheResultsClose)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // The handler is defined before level_complete() in the same chunk, so it is in place whenever
    // the completion calls it. Unlike the test above, the new island is requested by the handler
    // and not by the chunk itself.
    Lua("function OnLevelComplete() load_level('location2') end level_complete()");
    ASSERT_NO_FATAL_FAILURE(CloseResults());
    ExpectOnTheScriptsIsland("location2");
}

TEST_F(LevelLifetimeTest, ARestartDuringARescueStartsTheRescueAfresh)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // The drowning is timed for 50 s, so 49.99 leaves it a hundredth of a second away, well inside
    // the one second allowed for the swimmer to appear.
    Lua("play_time(49.99)");
    ASSERT_TRUE(FramesUntil([this]() -> bool { return level->CurrentSwimmer()->state.visible; }, 1.0f));
    ASSERT_NO_FATAL_FAILURE(CloseTip());
    ClickOn(level->CurrentSwimmer(), "tourist/click_area");
    ASSERT_EQ(level->rescueState, 1);
    // Some frames of rescue, so that the restart has a started one to undo.
    Frames(10);

    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    ClickOn(Panel()->inGameOptions, "window_options/restart");
    // A restart keeps the same level object, so the pointer stays valid and these fields show what
    // was reset in place.
    EXPECT_EQ(level->rescueState, 0);
    EXPECT_FALSE(level->helicopter->state.visible);
    EXPECT_FALSE(level->incomeTourist->state.visible);
    ASSERT_NO_FATAL_FAILURE(CloseGoals());
    ASSERT_TRUE(FramesUntil([this] { return level->started; }, 5.0f));

    // The timed drowning of the restarted level comes again.
    Lua("setFreeze(false) play_time(49.99)");
    ASSERT_TRUE(FramesUntil([this]() -> bool { return level->CurrentSwimmer()->state.visible; }, 1.0f))
        << "no tourist falls in after the restart";
    // The tip came with the player's first swimmer, before the restart.
    Frames(2);
    EXPECT_TRUE(level->dialogs.empty()) << "the rescue tip came again after the restart";
    ClickOn(level->CurrentSwimmer(), "tourist/click_area");
    EXPECT_EQ(level->rescueState, 1);
}

TEST_F(LevelLifetimeTest, ALevelReplacedInBuildOrDemolishModeLeavesNoGhostAndNoDemolishCursor)
{
    struct Case
    {
        const char* name;
        // Null when the button sits on the panel itself and no tab has to be opened first.
        const char* tab;
        const char* button;
        int32_t mode;
    };
    const Case cases[] = {
        {"build", "button_0", "page_0/hotel_button_0", cConstructionController::kModeBuild},
        {"demolish", nullptr, "remove", cConstructionController::kModeDemolish},
    };
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        if (test.tab != nullptr)
        {
            ClickOn(Panel(), test.tab);
            // The page needs to be open before a button on it can be clicked.
            Frames(2);
        }
        ClickOn(Panel(), test.button);
        Hover(CellX(6), CellY(6));
        // Checked before the reload; otherwise the checks after it would pass even if the mode had
        // never been entered.
        ASSERT_EQ(Panel()->construction.mode, test.mode);
        level = LoadLevel("location1");
        ASSERT_NE(level, nullptr);
        // The panel is looked up again after the load, and its construction controller must have
        // dropped everything the old level's mode had set.
        const cConstructionController& construction = Panel()->construction;
        EXPECT_EQ(construction.mode, cConstructionController::kModeNone);
        EXPECT_EQ(construction.ghost, nullptr);
        EXPECT_EQ(construction.pressedButton, nullptr);
        // These objects stay in the list when the mode ends, so they are tested for being hidden,
        // while the current ghost must be null.
        for (const cGameObject* ghost : construction.ghosts)
        {
            EXPECT_FALSE(ghost->state.visible) << ghost->GetName();
        }
        EXPECT_EQ(cCursorManager::Instance()->currentName, "cursor");
        ASSERT_NO_FATAL_FAILURE(CloseGoals());
        // The next case clicks the panel of this level, so it has to be running first.
        ASSERT_TRUE(FramesUntil([this] { return level->started; }, 5.0f));
    }
}

TEST_F(LevelLifetimeTest, AScriptEventOfATimedEventMayReadTheDescriptionAgain)
{
    struct Case
    {
        const char* event;
        const char* time;
    };
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // location1's sale at 30 s and its drowning at 50 s; a restart makes
    // the events pending again.
    bool restart = false;
    for (const Case& test : {Case{"OnForSale", "29.99"}, Case{"OnTouristDrow", "49.99"}})
    {
        SCOPED_TRACE(test.event);
        // exchange returns the old value and stores true, so the first case plays the level as
        // loaded and each later one restarts it.
        if (std::exchange(restart, true))
        {
            ASSERT_NO_FATAL_FAILURE(OpenOptions());
            ClickOn(Panel()->inGameOptions, "window_options/restart");
            ASSERT_NO_FATAL_FAILURE(CloseGoals());
            ASSERT_TRUE(FramesUntil([this] { return level->started; }, 5.0f));
            Lua("setFreeze(false)");
        }
        // Redefines the handler in the running level's script. The description is thus read while
        // the level is still busy with the timed event that called it.
        Lua(std::string("function ") + test.event +
            "(b) set_loc_var('reread', '1') load_xml('location1') end");
        // Cleared first, so that a 1 left by the previous case cannot satisfy the wait before this
        // case's event has fired.
        Lua(std::string("set_loc_var('reread', '') play_time(") + test.time + ")");
        ASSERT_TRUE(FramesUntil([this] { return Var("reread") == "1"; }, 1.0f));
        Frames(10);
        EXPECT_EQ(level->GetState(), cWindow::kWorking);
        // Reading the description again must replace the events and not add to them: three
        // appended to three would give six.
        EXPECT_EQ(level->timedEvents.size(), 3u);
        EXPECT_TRUE(level->pendingEvents.empty());
    }
}

TEST_F(LevelLifetimeTest, TheDescriptionsCheckPeriodsReachThePeriodicEvents)
{
    std::string description = ReadData("levels/location1.xml");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"drown_check=\"10\"", "drown_check=\"12\""},
          {"repair_check=\"100\"", "repair_check=\"33\""},
          {"refill_check=\"10\"", "refill_check=\"17\""}})
    {
        const size_t at = description.find(from);
        // Stops the test with the missing text named if the description no longer holds it;
        // replace() with npos as its position would throw instead.
        ASSERT_NE(at, std::string::npos) << from;
        description.replace(at, from.size(), to);
    }
    WriteData("levels/location1.xml", description);
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    struct Case
    {
        const char* type;
        float period;
    };
    for (const Case& test :
         {Case{"drown_tourist", 12.0f}, Case{"breakdown", 33.0f}, Case{"run_out_of_stock", 17.0f}})
    {
        // Counted because a loop that met no event of the type would otherwise pass in silence.
        // Exactly one also rules out an event registered twice.
        int found = 0;
        for (const auto& event : level->periodicEvents)
        {
            if (event->typeName == test.type)
            {
                EXPECT_FLOAT_EQ(event->time, test.period) << test.type;
                ++found;
            }
        }
        EXPECT_EQ(found, 1) << test.type;
    }
    // The level keeps the drowning period in a field of its own besides the event's time, and both
    // must follow the description.
    EXPECT_FLOAT_EQ(level->drownCheck, 12.0f);
}

TEST_F(LevelLifetimeTest, SettingsThatAreNoFiniteNumberKeepTheirValueWithARecord)
{
    // The values cover different refusals: nan and inf are not finite, 1e999 is beyond the range
    // of a double, and -5 is finite but negative, which a period may not be.
    std::string description = ReadData("levels/location1.xml");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"drown_check=\"10\"", "drown_check=\"nan\""},
          {"repair_check=\"100\"", "repair_check=\"-5\""},
          {"refill_check=\"10\"", "refill_check=\"inf\""},
          {"gold_time=\"240\"", "gold_time=\"nan\""},
          {"road_speed=\"150\"", "road_speed=\"1e999\""}})
    {
        const size_t at = description.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        description.replace(at, from.size(), to);
    }
    WriteData("levels/location1.xml", description);
    // Must exist before the level loads, since the records are written while the description is
    // read.
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    struct Case
    {
        const char* type;
        float period;
    };
    // The periods the level starts with.
    for (const Case& test :
         {Case{"drown_tourist", 10.0f}, Case{"breakdown", 20.0f}, Case{"run_out_of_stock", 10.0f}})
    {
        for (const auto& event : level->periodicEvents)
        {
            if (event->typeName == test.type)
            {
                // For the breakdown this is 20, which is neither the refused -5 nor the 100 that
                // the description held before the edit.
                EXPECT_FLOAT_EQ(event->time, test.period) << test.type;
            }
        }
    }
    // Only finiteness is asked of the road speed and the gold time; the values they keep are not
    // fixed here.
    EXPECT_TRUE(std::isfinite(WorkerRoadSpeed));
    ASSERT_NE(cLevel::Panel(), nullptr);
    EXPECT_TRUE(std::isfinite(cLevel::Panel()->status.goldTime));
    for (const char* record : {"level setting \"drown_check\" has the value \"nan\"",
                               "level setting \"repair_check\" has the value \"-5\"",
                               "level setting \"refill_check\" has the value \"inf\"",
                               "level setting \"gold_time\" has the value \"nan\"",
                               "level setting \"road_speed\" has the value \"1e999\""})
    {
        EXPECT_TRUE(log.Contains(record)) << record << "\n" << log.Text();
    }
}

TEST_F(LevelLifetimeTest, LoadLevelLeavesTheOldLevelThroughItsHideAndMaxTouristCountsTheHotelsRooms)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    EXPECT_EQ(Eval("get_param('max_tourist')"), "0");
    cBuilding* hotel = Build(0, "hotel_button_0", 6, 6);
    ASSERT_NE(hotel, nullptr);
    const auto* rooms = dynamic_cast<const cHotel*>(hotel);
    ASSERT_NE(rooms, nullptr);
    // With no rooms the next comparison would be 0 against 0 and would pass without the hotel
    // being counted.
    ASSERT_GT(rooms->maxPeople, 0);
    EXPECT_EQ(Eval("get_param('max_tourist')"), std::to_string(rooms->maxPeople));

    // The hide saves the profile: its file comes back.
    const std::string profileFile = CurrentGameProfile->GetPath();
    // With the file gone, its presence after load_level proves a save in between. The check
    // follows the call directly, so the save belongs to the change of level and not to later play.
    fs::remove(profileFile);
    cLevel* first = level;
    Lua("load_level('location2')");
    EXPECT_TRUE(fs::exists(profileFile));
    EXPECT_NE(game->currentLevel, first);
    ASSERT_NE(game->currentLevel, nullptr);
    EXPECT_TRUE(UntilWorking(game->currentLevel));
    // Asked once the new level is working: the old level's hide must not leave the panel disabled
    // for its successor.
    EXPECT_TRUE(Panel()->state.enabled);
}

} // namespace
