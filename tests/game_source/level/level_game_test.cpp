// The level over the game's own data: location1 started from the world map
// through the game object, its real script (data/scripts/location1.lua,
// which notes the calls it gets in level variables), its description and
// the game script functions, driven by frames and clicks.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/platform/input/key_codes.h"
#include "engine/source/core/delegate.h"
#include "engine/source/dsound/sound_channel.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_object_table.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile/script_limits.h"
#include "game_source/source/script_api/game_script_api.h"
#include "game_source/source/walkers/worker.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/level/level_play_fixture.h"
#include "tests/support/log_capture.h"

namespace
{

namespace fs = std::filesystem;

// The research bonuses a level reads; the world map gives the profile an
// unset entry for each before the first level (a name without an entry
// counts as researched).
const char* const kBonuses[] = {"str_1",  "str_2", "str_3", "tour_1", "tour_2",
                                "tour_3", "dop_1", "dop_2", "dop_3"};

// The test's own button, built into the level as the island's objects are.
const char* const kIslandButtonScene = R"(<scenes>
	<resource name="island_button" type="scene_resource">
		<menu_item name="island_button" model="btn_240x48" font_id="0" text_id="close" alignment="cc" local="1 0 0 0 1 0 0 0 1 200 600 -10" />
	</resource>
</scenes>
)";

class LevelTest : public level_test::LevelPlay
{
protected:
    LevelTest() : LevelPlay("pl_level_test") {}

    void SetUp() override
    {
        GameFixture::SetUp();
        std::ofstream(fs::path(data) / "scenes" / "island_button.resource") << kIslandButtonScene;
    }

    // A player on the map, with the bonus entries seeded or not, then
    // location1 from its place on the map until the level works.
    void StartLevel(bool seedResearch = true)
    {
        ASSERT_TRUE(NewPlayerOnMap());
        // The map seeds the bonus entries; a profile that never saw it has
        // none.
        for (const char* bonus : kBonuses)
        {
            if (seedResearch)
            {
                CurrentGameProfile->research[bonus] = false;
            }
            else
            {
                CurrentGameProfile->research.erase(bonus);
            }
        }
        ForgetSounds();
        level = EnterLocation1();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(UntilWorking(level));
    }

    void OpenOptions()
    {
        ASSERT_TRUE(UntilWorking(Panel()));
        if (Panel()->goals.IsVisible())
        {
            ASSERT_NO_FATAL_FAILURE(CloseGoals());
        }
        ClickOn(Panel(), "menu");
        ASSERT_TRUE(UntilWorking(Panel()->inGameOptions));
    }
};

TEST_F(LevelTest, LocationOneIsBuiltLoadedAndStartedOnceWithItsEventsAndMusic)
{
    StartLevel();
    EXPECT_EQ(level->GetName(), "location1");
    EXPECT_EQ(level->GetParent(), harness.manager->camera);
    EXPECT_EQ(Var("calls_OnLoading"), "1");
    EXPECT_EQ(Var("calls_Initialize"), "1");
    // The game object's second start changes nothing: a start that did its
    // work would initialise the script again.
    level->Start();
    EXPECT_EQ(Var("calls_Initialize"), "1");

    // Drown, refill, break and one sale for the one type with a buying period.
    ASSERT_EQ(level->periodicEvents.size(), 4u);
    const char* const types[] = {"drown_tourist", "run_out_of_stock", "breakdown", "sale_by_type"};
    const float periods[] = {10.0f, 10.0f, 100.0f, 40.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(level->periodicEvents[i]->typeName, types[i]);
        EXPECT_TRUE(level->periodicEvents[i]->periodic);
        EXPECT_FLOAT_EQ(level->periodicEvents[i]->time, periods[i]);
    }
    EXPECT_EQ(level->periodicEvents[0]->targets, std::vector<std::string>{"1"});
    EXPECT_EQ(level->periodicEvents[3]->targets, std::vector<std::string>{"income_button_0"});
    EXPECT_FLOAT_EQ(level->periodicEvents[3]->duration, 20.0f);
    EXPECT_EQ(level->periodicEvents[2]->targets.size(), cBuildingManager::Instance()->configs.size());
    // One music channel plays the level's music.
    const SoundResourceHandle& music = level->soundMap["music"];
    ASSERT_TRUE(music);
    int channels = 0;
    for (cSoundChannel* channel : cSoundManager::Instance()->GetMusicChannels())
    {
        channels += channel->GetDecoder() == music->GetDecoder() && channel->IsRunning() ? 1 : 0;
    }
    EXPECT_EQ(channels, 1);

    // The grid over the scene's field, the rescue objects hidden.
    EXPECT_EQ(level->grid.width, 24u);
    EXPECT_EQ(level->grid.height, 16u);
    ASSERT_NE(level->helicopter, nullptr);
    EXPECT_FALSE(level->helicopter->state.visible);
    ASSERT_NE(level->rescueTourists[0], nullptr);
    EXPECT_FALSE(level->rescueTourists[0]->state.visible);
    EXPECT_NE(level->rescueTourists[0]->childList->FindByPath("tourist/click_area"), nullptr);
    EXPECT_FLOAT_EQ(level->drownProbability, 0.0f);
}

TEST_F(LevelTest, AfterInitializeTheDescriptionsValuesHoldAndTheLevelWaitsFrozen)
{
    StartLevel();
    const cGameProfile* profile = CurrentGameProfile;
    EXPECT_EQ(profile->money, 3000);
    EXPECT_EQ(profile->workers, 4);
    EXPECT_EQ(profile->materials, 40);
    EXPECT_EQ(profile->initialPeople, 6);
    EXPECT_EQ(profile->maxPeople, 20);
    EXPECT_EQ(Var("start_money"), "3000");
    // The initial people and, from its first working frame, the rating
    // building's six.
    EXPECT_EQ(Panel()->status.rating, 6 + 6);
    EXPECT_FLOAT_EQ(Panel()->status.goldTime, 240.0f);
    EXPECT_FLOAT_EQ(Panel()->status.bronzeTime, 480.0f);
    EXPECT_FLOAT_EQ(level->levelTime, 14.0f);
    EXPECT_TRUE(Panel()->frozen);
    EXPECT_FLOAT_EQ(level->randomStart, 90.0f);
    EXPECT_FLOAT_EQ(WorkerRoadSpeed, 150.0f);
    ASSERT_NE(level->roadLayout, nullptr);
    EXPECT_EQ(level->roadImages.size(), 16u);

    // Three timed events by time, the two breakdowns at 70 merged in record order.
    ASSERT_EQ(level->timedEvents.size(), 3u);
    EXPECT_EQ(level->timedEvents[0]->typeName, "building_sale");
    EXPECT_FLOAT_EQ(level->timedEvents[0]->time, 30.0f);
    EXPECT_FLOAT_EQ(level->timedEvents[0]->duration, 25.0f);
    EXPECT_EQ(level->timedEvents[1]->typeName, "drown_tourist");
    EXPECT_EQ(level->timedEvents[2]->typeName, "breakdown");
    EXPECT_EQ(level->timedEvents[2]->targets,
              (std::vector<std::string>{"hotel_button_0", "income_button_0"}));
    EXPECT_EQ(level->pendingEvents.size(), 3u);

    // The cells: the top row unavailable, the beach (row 9) and the water
    // (rows 10 and 11) above the panel, the rows under it out of play, the
    // roads and the one work area at the road's left end.
    const std::vector<MapCell>& cells = level->grid.cells;
    EXPECT_EQ(cells[5].available, 0);
    EXPECT_EQ(cells[40].available, 1);
    EXPECT_EQ(cells[268].water, 1);
    EXPECT_EQ(cells[340].water, 0);
    EXPECT_EQ(cells[340].available, 0);
    EXPECT_EQ(cells[216].typeName, "beach");
    EXPECT_EQ(cells[228].typeName, "beach");
    EXPECT_EQ(cells[228].occupant, kCellRoad);
    EXPECT_EQ(cells[200].occupant, kCellRoad);
    EXPECT_EQ(level->grid.roads.size(), 31u);
    ASSERT_EQ(level->workAreas.size(), 1u);
    EXPECT_EQ(level->workAreas[0].firstColumn, 0);
    EXPECT_EQ(level->workAreas[0].firstRow, 8);
    EXPECT_TRUE(cBuildingManager::Instance()->IsAvailable("help_button_2"));
    EXPECT_FALSE(cBuildingManager::Instance()->IsAvailable("hotel_button_1"));
}

// The island's pace: its money goal is earned by running the island, not by
// the first rescue, and a breakdown leaves the player time to repair before
// the next one is due.
TEST_F(LevelTest, TheMoneyGoalAsksForMoreThanARescueAndBreakdownsLeaveTimeToRepair)
{
    StartLevel();
    const cGameProfile* profile = CurrentGameProfile;
    const auto goal = profile->tasks.find("money");
    ASSERT_NE(goal, profile->tasks.end());
    const int64_t beyondStart = static_cast<int64_t>(goal->second.target) - profile->money;
    // The first rescue pays at most a third of it.
    EXPECT_LE(3 * static_cast<int64_t>(level->rescueRewards[0]), beyondStart)
        << "goal " << goal->second.target << ", start " << profile->money;
    // A minute at least between the island's own breakdowns.
    EXPECT_GE(level->repairCheck, 60.0f);
}

TEST_F(LevelTest, WithoutTheResearchEntriesEveryBonusCounts)
{
    // What a profile that never saw the map gets: 5000 more money and two
    // more tourists (beside the rating building's six).
    StartLevel(false);
    EXPECT_EQ(CurrentGameProfile->money, 8000);
    EXPECT_EQ(Panel()->status.rating, 8 + 6);
    EXPECT_EQ(level->rescueModels, 4);
    EXPECT_FLOAT_EQ(level->repairTimeFactor, 0.75f);
    EXPECT_FLOAT_EQ(Panel()->status.goldTime, 270.0f);
}

TEST_F(LevelTest, OnTimerRunsOnceASecondOnlyWhileTheLevelRuns)
{
    StartLevel();
    // The first call comes at the first working frame, frozen or not.
    EXPECT_EQ(Var("calls_OnTimer"), "1");
    EXPECT_EQ(Var("timer_1"), "2.000");
    // Frozen, the clock and the timer stand.
    Frames(180);
    EXPECT_EQ(Var("calls_OnTimer"), "1");
    EXPECT_FLOAT_EQ(level->levelTime, 14.0f);

    // As the player's first action (or setFreeze(false)) clears it.
    CloseGoals();
    Lua("setFreeze(false)");
    Frames(185);
    EXPECT_EQ(Var("calls_OnTimer"), "4");
    for (const char* later : {"timer_2", "timer_3", "timer_4"})
    {
        const float seconds = std::stof(Var(later));
        EXPECT_GE(seconds, 1.0f) << later;
        EXPECT_LT(seconds, 1.02f) << later;
    }

    // Paused by the script: nothing.
    Lua("stop_level(true)");
    Frames(120);
    EXPECT_EQ(Var("calls_OnTimer"), "4");
    Lua("stop_level(false)");
    Frames(61);
    EXPECT_EQ(Var("calls_OnTimer"), "5");
}

TEST_F(LevelTest, TheClockStandsWhileFrozenAndTheFirstTimedEventFiresSixteenSecondsAfterThePlayerActs)
{
    StartLevel();
    Frames(120);
    ASSERT_EQ(level->pendingEvents.size(), 3u);
    EXPECT_FLOAT_EQ(level->levelTime, 14.0f);
    CloseGoals();
    Lua("setFreeze(false)");
    int frames = 0;
    while (level->pendingEvents.size() == 3u && frames < 20 * 60)
    {
        Frame();
        ++frames;
    }
    // 16 s at 60 frames a second, give or take the frame the clock steps in.
    EXPECT_NEAR(frames, 16 * 60, 2);
    EXPECT_EQ(level->pendingEvents.size(), 2u);
    EXPECT_EQ(level->timedEvents.size(), 3u);
}

TEST_F(LevelTest, TheOpeningSequenceEndsWithOnGameStartedOnce)
{
    StartLevel();
    // The goals window hands its close to the level once the level is shown.
    EXPECT_EQ(Panel()->goals.closeCallback.Get(), level->goalClosedHandler.Get());
    EXPECT_TRUE(Panel()->goals.closePending);
    Frames(30);
    EXPECT_FALSE(level->started);
    EXPECT_EQ(Var("calls_on_game_started"), "");
    // The goals window's close lets the drop begin.
    CloseGoals();
    EXPECT_EQ(Var("calls_on_goal_closed"), "1");
    Frames(30);
    EXPECT_TRUE(level->started);
    EXPECT_EQ(Var("calls_on_game_started"), "1");
    // Still frozen: the clock keeps its start.
    EXPECT_FLOAT_EQ(level->levelTime, 14.0f);
    Lua("play_time(50)");
    EXPECT_FLOAT_EQ(level->levelTime, 50.0f);
}

TEST_F(LevelTest, TheLevelsScriptSeesEveryGameAndLevelFunction)
{
    StartLevel();
    const char* const names[] = {// The game's.
                                 "add_param", "get_param", "get_text", "is_level_completed",
                                 "set_level_complete", "load_level", "add_people", "set_var", "beta_window",
                                 // The level's.
                                 "build_custom", "custom_command", "building_count", "upgrade", "get_loc_var",
                                 "set_loc_var", "load_xml", "set_building_param", "level_complete",
                                 "stop_level", "start_animation", "break_building", "set_sound_effect",
                                 "display_dlg", "start_random_at", "set_fall", "allow_demolish", "allow_drow",
                                 "play_time"};
    for (const char* name : names)
    {
        EXPECT_EQ(Eval(std::string("type(") + name + ")"), "function") << name;
    }
    // The switches the level's functions set.
    Lua("allow_demolish(true); allow_drow(false)");
    EXPECT_TRUE(level->allowDemolish);
    EXPECT_FALSE(level->allowDrown);
}

TEST_F(LevelTest, TheGameScriptFunctionsReadAndChangeTheLevelAndTheProfile)
{
    StartLevel();
    const int32_t wealth = CurrentGameProfile->wealth;
    struct Case
    {
        const char* script;
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"add_param('money', 250)", "get_param('money')", "3250"},
        {"add_param('workers', 2)", "get_param('workers')", "6"},
        {"add_param('materials', -5)", "get_param('materials')", "35"},
        {"add_param('gold', 7)", "get_param('gold')", "0"},
        {"", "get_param('money') + get_param('workers') + get_param('materials')", "3291"},
        {"", "get_param('cur_tourist')", "0"},
        {"", "get_param('income')", "0"},
        {"", "get_loc_var('never_set')", ""},
        {"", "get_text('igo_map')", "World map"},
        {"", "is_level_completed(7)", "false"},
        {"set_level_complete(8)", "is_level_completed(8)", "true"},
        {"", "is_level_completed()", "false"},
        {"add_people(-3)", "get_param('cur_tourist')", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script + std::string(" ") + c.expression);
        Lua(c.script);
        EXPECT_EQ(Eval(c.expression), c.expected);
    }
    Lua("add_param('wealth', 100)");
    EXPECT_EQ(CurrentGameProfile->wealth, wealth + 100);
    // The flag asked for exists now, unset.
    ASSERT_EQ(CurrentGameProfile->research.count("location7"), 1u);
    EXPECT_FALSE(CurrentGameProfile->research["location7"]);
    // Three fewer than the initial people and the rating building's six;
    // ten fewer leave none and no initial tourists below zero.
    EXPECT_EQ(Panel()->status.rating, 9);
    Lua("add_people(-10)");
    EXPECT_EQ(Panel()->status.rating, 0);
    EXPECT_EQ(CurrentGameProfile->initialPeople, 0);
}

// Amounts from a script stop at the ends of the counters' range instead of
// wrapping round to the other end (the money through the status panel, the
// others in the record).
TEST_F(LevelTest, ScriptAmountsSaturateAtTheEndsOfTheRange)
{
    StartLevel();
    struct Case
    {
        const char* script;
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"add_param('money', 2147483647); add_param('money', 2147483647)", "get_param('money')",
         "2147483647"},
        {"add_param('money', -2147483648); add_param('money', -2147483648); add_param('money', -1e300)",
         "get_param('money')", "-2147483648"},
        {"add_param('money', 0/0)", "get_param('money')", "-2147483648"},
        {"add_param('workers', 1e300); add_param('workers', 5)", "get_param('workers')", "2147483647"},
        {"add_param('materials', -1e300); add_param('materials', -1e300); add_param('materials', -1/0)",
         "get_param('materials')", "-2147483648"},
        // The wealth stops where a profile file's range ends.
        {"add_param('wealth', 2147483647); add_param('wealth', 2147483647)", "get_param('wealth')",
         "1000000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        Lua(c.script);
        EXPECT_EQ(Eval(c.expression), c.expected);
    }
    // Millions of workers are a number, not millions of figures on the island.
    EXPECT_LE(Panel()->status.crew.walkers.size(), 1000u);
    Lua("add_people(2147483647); add_people(2147483647)");
    EXPECT_EQ(CurrentGameProfile->initialPeople, INT32_MAX);
    EXPECT_EQ(Panel()->status.rating, INT32_MAX);
    Lua("add_people(-2147483648); add_people(-2147483648); add_people(-2147483648)");
    EXPECT_EQ(CurrentGameProfile->initialPeople, 0);
    EXPECT_EQ(Panel()->status.rating, Panel()->status.tourists);
}

// Goals a script names: an empty or overlong name or text is refused with a
// record, and no more goals are made than the profile takes from scripts.
TEST_F(LevelTest, TheGoalsAScriptMakesAreBounded)
{
    StartLevel();
    std::map<std::string, TaskRecord>& tasks = CurrentGameProfile->tasks;
    const size_t before = tasks.size();
    Lua("set_task('', 'money', 5, 1, 'goal_money'); modify_task('', 3)");
    Lua("set_task('long', 'money', 5, 1, string.rep('x', 300))");
    EXPECT_EQ(tasks.size(), before);
    EXPECT_EQ(tasks.count(""), 0u);
    EXPECT_EQ(tasks.count("long"), 0u);
    EXPECT_TRUE(harness.log.Contains("set_task: an empty name is not stored"));
    EXPECT_TRUE(harness.log.Contains("modify_task: an empty name is not stored"));
    EXPECT_TRUE(harness.log.Contains("set_task: a text of 300 bytes is not stored"));
    Lua("for i = 1, 100 do set_task('t' .. i, 'money', 5, 1, 'goal_money'); modify_task('m' .. i, 1) end");
    EXPECT_EQ(tasks.size(), script_limits::kMaxEntries);
    // A goal made already still changes.
    Lua("modify_task('t1', 5)");
    EXPECT_TRUE(tasks["t1"].done);
}

TEST_F(LevelTest, SetVarReachesAnObjectByItsHandleAndAStaleHandleNothing)
{
    StartLevel();
    const int handle = ScriptHandleOf(level->incomeTourist);
    ASSERT_NE(handle, 0);
    Lua("set_var(" + std::to_string(handle) + ", 'text', '+1500', 'income/money')");
    const auto* money =
        dynamic_cast<const cText*>(level->incomeTourist->childList->FindByPath("income/money"));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetStoredText(), u"+1500");
    Lua("set_var(" + std::to_string(handle) + ", 'note', 'here')");
    EXPECT_EQ(level->incomeTourist->state.GetProperty("note"), "here");

    // An object that goes takes its handle along.
    auto* passing = new cGameObject("passing", level);
    const int gone = ScriptHandleOf(passing);
    delete passing;
    EXPECT_EQ(ScriptObjectTable::Find<cGameObject>(gone), nullptr);
    Lua("set_var(" + std::to_string(gone) + ", 'note', 'lost')");
    Lua("set_var(" + std::to_string(handle) + ", 'note', 'lost', 'no/such/path')");
    EXPECT_EQ(level->incomeTourist->state.GetProperty("note"), "here");
}

TEST_F(LevelTest, TheIslandTakesNoClickBeforeTheOpeningHasEndedAndClicksAfter)
{
    StartLevel();
    ASSERT_TRUE(BuildFromNamedScene(level, "island_button"));
    cGameObject* button = level->childList->FindChild("island_button");
    ASSERT_NE(button, nullptr);
    game_test::EventCounter counter;
    button->SetEventHandler("on_click", MakeDelegate(&counter, &game_test::EventCounter::Count));
    Frames(2);
    ClickOn(button);
    EXPECT_EQ(counter.count, 0);
    CloseGoals();
    Frames(2);
    ASSERT_TRUE(level->started);
    ClickOn(button);
    EXPECT_EQ(counter.count, 1);
}

TEST_F(LevelTest, F8CompletesTheGoalsOnlyInCheatModeOnceTheOpeningHasEnded)
{
    StartLevel();
    cProfileManager::Instance()->cheat = true;
    PressKey(plat::kKeyF8, 1);
    EXPECT_FALSE(Panel()->goals.forceComplete);
    CloseGoals();
    Frames(2);
    cProfileManager::Instance()->cheat = false;
    PressKey(plat::kKeyF8, 1);
    EXPECT_FALSE(Panel()->goals.forceComplete);
    cProfileManager::Instance()->cheat = true;
    PressKey(plat::kKeyF8, 1);
    EXPECT_TRUE(Panel()->goals.forceComplete);
    EXPECT_EQ(Eval("is_level_completed()"), "true");
}

TEST_F(LevelTest, BetaWindowAsksWithAnOkBoxWhoseOkQuits)
{
    StartLevel();
    Lua("beta_window()");
    ASSERT_TRUE(UntilWorking(okMessageBox));
    EXPECT_FALSE(harness.app->IsQuitSet());
    ClickOn(okMessageBox, "window_profile_small/ok");
    EXPECT_TRUE(harness.app->IsQuitSet());
}

TEST_F(LevelTest, RestartGivesAFreshScriptStateAndDoublesNothing)
{
    StartLevel();
    EXPECT_EQ(Var("mark_after_initialize"), "set");
    OpenOptions();
    ClickOn(Panel()->inGameOptions, "window_options/restart");
    // One restart: Initialize ran once more, in a new state that never ran
    // OnLoading (its global is gone), and the level variables of the play
    // before are gone with the old state.
    EXPECT_EQ(Var("calls_OnLoading"), "");
    EXPECT_EQ(Var("calls_Initialize"), "1");
    EXPECT_EQ(Var("mark_after_initialize"), "");
    EXPECT_EQ(level->workAreas.size(), 1u);
    EXPECT_EQ(level->timedEvents.size(), 3u);
    EXPECT_EQ(level->pendingEvents.size(), 3u);
    EXPECT_EQ(level->grid.roads.size(), 31u);
    EXPECT_EQ(CurrentGameProfile->money, 3000);
    EXPECT_TRUE(Panel()->frozen);
    EXPECT_EQ(Panel()->goals.closeCallback.Get(), level->goalClosedHandler.Get());

    // A description read again after Initialize leaves nothing pending that
    // it deleted; the level runs on.
    {
        LogCapture log;
        Lua("load_xml('no_such_level')");
        EXPECT_TRUE(log.Contains("level: no description \"no_such_level\"")) << log.Text();
    }
    Lua("load_xml('location1')");
    EXPECT_TRUE(level->pendingEvents.empty());
    EXPECT_EQ(level->timedEvents.size(), 3u);
    EXPECT_EQ(level->workAreas.size(), 1u);
    Lua("setFreeze(false)");
    Frames(120);
    EXPECT_EQ(level->GetState(), cWindow::kWorking);
}

// A time or duration that is no finite number would sort anywhere among the
// others, and the events step waits on the first one: the event at 10 would
// wait for the one at 30. Such a value reads as 0, with a record.
TEST_F(LevelTest, EventTimesAndDurationsThatAreNoFiniteNumberReadAsZeroWithARecord)
{
    std::ofstream(fs::path(data) / "levels" / "damaged_events.xml") << R"(<location><events>
  <event time="30" type="breakdown" target="hotel_button_0"/>
  <event time="nan" type="drown_tourist" target="1"/>
  <event time="10" duration="inf" type="building_sale" target="0"/>
  <event time="1e999" duration="-nan" type="run_out_of_stock" target="income_button_0"/>
</events></location>)";
    StartLevel();
    LogCapture log;
    Lua("load_xml('damaged_events')");

    struct Expected
    {
        const char* type;
        float time;
        float duration;
    };
    const Expected expected[] = {
        {"drown_tourist", 0.0f, 0.0f},
        {"run_out_of_stock", 0.0f, 0.0f},
        {"building_sale", 10.0f, 0.0f},
        {"breakdown", 30.0f, 0.0f},
    };
    ASSERT_EQ(level->timedEvents.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(level->timedEvents[i]->typeName, expected[i].type);
        EXPECT_EQ(level->timedEvents[i]->time, expected[i].time);
        EXPECT_EQ(level->timedEvents[i]->duration, expected[i].duration);
    }
    for (const char* record :
         {"event 2 of \"events\" has the time \"nan\"", "event 3 of \"events\" has the duration \"inf\"",
          "event 4 of \"events\" has the time \"1e999\"", "event 4 of \"events\" has the duration \"-nan\""})
    {
        EXPECT_TRUE(log.Contains(record)) << record << "\n" << log.Text();
    }
}

TEST_F(LevelTest, TheMapButtonOfTheOptionsReturnsToTheMapWithTheProfileSaved)
{
    StartLevel();
    const std::string profileFile = CurrentGameProfile->GetPath();
    ASSERT_TRUE(fs::exists(profileFile));
    fs::remove(profileFile);
    LeaveLevelToMap();
    EXPECT_EQ(gFinishingLevel, level);
    EXPECT_EQ(CurrentGameProfile->pendingLevel, "location1");
    UntilState(level, cWindow::kClosed);
    Frame();
    EXPECT_EQ(game->currentLevel, nullptr);
    EXPECT_TRUE(UntilWorking(WorldMap()));
    EXPECT_TRUE(fs::exists(profileFile));
}

TEST_F(LevelTest, LoadLevelFromTheScriptStartsTheLevelThroughTheGameObject)
{
    StartLevel();
    cLevel* first = level;
    Lua("load_level('location1')");
    cLevel* second = game->currentLevel;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_TRUE(UntilWorking(second));
    level = second;
    EXPECT_EQ(Var("calls_OnLoading"), "1");
    EXPECT_EQ(Var("calls_Initialize"), "1");
    // The level functions answer for the newest level.
    Lua("set_loc_var('owner', 'second')");
    EXPECT_EQ(Var("owner"), "second");
    EXPECT_TRUE(Panel()->state.visible);
}

} // namespace
