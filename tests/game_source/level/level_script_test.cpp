// The level script functions through the game: building_count's filters,
// display_dlg's message window pausing the level until its close, the
// level's completion with its result and research points, the ambient
// sounds of set_sound_effect, a scripted building driven by its commands
// and the second island started by a script and completed back to the map.

#include <gtest/gtest.h>

#include <string>

#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/gui/popup/popup_window.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/scripted_building.h"
#include "game_source/source/level/message_dialog.h"
#include "game_source/source/pages/panel_page.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/script_api/game_script_api.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/level/level_play_fixture.h"

namespace
{

class LevelScriptTest : public level_test::LevelPlay
{
protected:
    LevelScriptTest() : LevelPlay("pl_level_script_test") {}

    cResultsWindow* Results() const { return gResultsWindow.load(); }

    // As the player does: a click shows every line, then OK.
    void CloseResults()
    {
        cResultsWindow* results = Results();
        ASSERT_TRUE(UntilWorking(results));
        for (int i = 0; i < 10 && results->stage < cResultsWindow::kLastStage; ++i)
        {
            Click(20.0f, 20.0f);
        }
        ASSERT_EQ(results->stage, cResultsWindow::kLastStage);
        ClickOn(results, "window_results/ok");
    }

    // Counts its calls in the level variable of its name.
    void DefineCounter(const std::string& name)
    {
        Lua("function " + name + "(b) set_loc_var('" + name + "', tostring((tonumber(get_loc_var('" + name +
            "')) or 0) + 1)); set_loc_var('" + name + "_arg', tostring(b)) end");
    }
};

TEST_F(LevelScriptTest, BuildingCountCountsTheWorkingBuildingsOfATypeByOwnerAndParameter)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // location1 stands its owned park at 40 and an income building it does
    // not own at 114.
    struct Case
    {
        const char* call;
        const char* count;
    };
    const Case cases[] = {
        {"building_count('raiting_button_0')", "1"},
        {"building_count('income_button_0')", "0"},
        {"building_count('income_button_0', 'player_own', false)", "1"},
        {"building_count('raiting_button_0', 'player_own', false)", "0"},
        // With two arguments the second is ignored.
        {"building_count('income_button_0', 'player_own')", "0"},
        {"building_count('hotel_button_0')", "0"},
        {"building_count('no_such_type', 'player_own', false)", "0"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Eval(c.call), c.count) << c.call;
    }
    // A parameter counts the upgradable buildings of at least that level;
    // upgrade sets the level through the building's handle.
    cGridBuilding* hotel = PlaceBuildingAt(level->grid, level->grid.CellIndex(4, 4), "hotel_button_0", true);
    ASSERT_NE(hotel, nullptr);
    EXPECT_EQ(Eval("building_count('hotel_button_0')"), "1");
    EXPECT_EQ(Eval("building_count('hotel_button_0', 'upgrade', 2)"), "0");
    EXPECT_EQ(Eval("building_count('hotel_button_0', 'guests', 2)"), "1");
    Lua("upgrade(" + std::to_string(ScriptHandleOf(hotel->GridObject())) + ", '2')");
    EXPECT_EQ(Eval("building_count('hotel_button_0', 'upgrade', 2)"), "1");
    EXPECT_EQ(Eval("building_count('hotel_button_0', 'upgrade', 3)"), "0");
}

TEST_F(LevelScriptTest, AMessageWindowPausesTheLevelUntilItsCloseCallsTheScriptBackOnce)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    DefineCounter("on_closed");
    // A scene that does not exist opens nothing and pauses nothing.
    Lua("display_dlg('no_such_window', 'on_closed')");
    EXPECT_FALSE(level->paused);
    EXPECT_TRUE(level->dialogs.empty());

    Lua("display_dlg('hint_window', 'on_closed')");
    ASSERT_EQ(level->dialogs.size(), 1u);
    cMessageDialog* dialog = level->dialogs.front();
    EXPECT_TRUE(level->paused);
    ASSERT_TRUE(UntilWorking(dialog));
    const float clock = level->levelTime;
    Frames(60);
    EXPECT_FLOAT_EQ(level->levelTime, clock);
    EXPECT_EQ(Var("on_closed"), "");

    ClickOn(dialog, "back/close");
    EXPECT_EQ(Var("on_closed"), "1");
    EXPECT_FALSE(level->paused);
    Frames(60);
    EXPECT_GT(level->levelTime, clock + 0.9f);
    EXPECT_EQ(Var("on_closed"), "1");
    EXPECT_TRUE(level->dialogs.empty());
}

TEST_F(LevelScriptTest, CompletingWithinTheGoldTimeStoresGoldAddsItsPointsOnceAndReturnsToTheMap)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    DefineCounter("OnLevelComplete");
    cGameProfile* profile = CurrentGameProfile;
    const int32_t points = profile->researchPoints;
    Panel()->status.tourists = 7;
    Lua("level_complete()");
    EXPECT_TRUE(Heard("level_complete"));
    EXPECT_TRUE(level->completed);
    EXPECT_TRUE(Panel()->frozen);
    EXPECT_EQ(gFinishingLevel, level);
    EXPECT_EQ(profile->levelResults["location1"], (LevelResult{4, 7}));
    EXPECT_EQ(profile->researchPoints, points + 20);
    EXPECT_EQ(Results()->medal, 1);

    // Once per level: the sound again, nothing stored, no points.
    ForgetSounds();
    Panel()->status.tourists = 9;
    Lua("level_complete()");
    EXPECT_TRUE(Heard("level_complete"));
    EXPECT_EQ(profile->levelResults["location1"], (LevelResult{4, 7}));
    EXPECT_EQ(profile->researchPoints, points + 20);

    ASSERT_NO_FATAL_FAILURE(CloseResults());
    EXPECT_EQ(Var("OnLevelComplete"), "1");
    UntilState(level, cWindow::kClosed);
    Frame();
    EXPECT_EQ(game->currentLevel, nullptr);
    EXPECT_TRUE(UntilWorking(WorldMap()));
}

TEST_F(LevelScriptTest, AWorseReplayKeepsTheBetterResultButEarnsItsOwnPoints)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    cGameProfile* profile = CurrentGameProfile;
    profile->levelResults["location1"] = LevelResult{3, 12};
    const int32_t points = profile->researchPoints;
    // Past the bronze time: no medal, result 1.
    profile->levelTime = 500.0f;
    Lua("level_complete()");
    EXPECT_EQ(profile->levelResults["location1"], (LevelResult{3, 12}));
    EXPECT_EQ(profile->researchPoints, points + 5);
    EXPECT_EQ(Results()->medal, 0);
}

TEST_F(LevelScriptTest, SetSoundEffectAddsAmbientEntriesAndAMusicEntryPlaysAsMusic)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    level->ambientSounds.clear();
    level->currentAmbient = nullptr;
    ForgetSounds();
    Lua("set_sound_effect('no_such_sound', true, 5)");
    EXPECT_TRUE(level->ambientSounds.empty());
    Lua("set_sound_effect('waves', true, 5)");
    ASSERT_EQ(level->ambientSounds.size(), 1u);
    EXPECT_TRUE(level->ambientSounds[0].isMusic);
    EXPECT_FLOAT_EQ(level->ambientSounds[0].delay, 5.0f);
    Frame();
    ASSERT_EQ(level->currentAmbient, &level->ambientSounds[0]);
    // A sound entry waits for its end, whatever delay it is given; the
    // current entry stays the one it was as the list grows.
    Lua("set_sound_effect('waves', false, 3)");
    ASSERT_EQ(level->ambientSounds.size(), 2u);
    EXPECT_FALSE(level->ambientSounds[1].isMusic);
    EXPECT_FLOAT_EQ(level->ambientSounds[1].delay, 10000000.0f);
    EXPECT_EQ(level->currentAmbient, &level->ambientSounds[0]);
}

TEST_F(LevelScriptTest, AScriptedBuildingsButtonsChecksJobAndHintsFollowItsCommands)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    DefineCounter("on_a");
    DefineCounter("on_b");
    DefineCounter("on_done");
    Lua("function can_a(b) return get_loc_var('allowed') == '1' end");
    Lua("L = build_custom(100, 'lighthouse')");
    ASSERT_EQ(ScriptedBuildings().size(), 1u);
    cScriptedBuilding* lighthouse = ScriptedBuildings().front();
    EXPECT_EQ(Eval("L"), std::to_string(ScriptHandleOf(lighthouse)));
    EXPECT_EQ(lighthouse->GetName(), "lighthouse");
    EXPECT_EQ(level->grid.BuildingAt(100), lighthouse);
    EXPECT_FALSE(lighthouse->IsOfferable());

    // A second button of the same name changes nothing; two buttons of one
    // popup scene share its window.
    Lua("custom_command(L, 'add_button', 'special_1', 'on_a', 'can_a', 'search_popup')");
    Lua("custom_command(L, 'add_button', 'special_1', 'on_b', 'can_b', 'other_popup')");
    Lua("custom_command(L, 'add_button', 'special_2', 'on_b', 'can_b', 'search_popup')");
    Lua("custom_command(L, 'no_such_command', 'special_1')");
    ASSERT_EQ(lighthouse->buttons.size(), 2u);
    EXPECT_EQ(lighthouse->buttons[0].onClick, "on_a");
    EXPECT_EQ(lighthouse->buttons[0].check, "can_a");
    ASSERT_NE(lighthouse->buttons[0].popup, nullptr);
    EXPECT_EQ(lighthouse->buttons[0].popup, lighthouse->buttons[1].popup);
    cGameObject* found = lighthouse->buttons[0].popup->childList->FindChild("found");
    ASSERT_NE(found, nullptr);
    Lua("custom_command(L, 'hint_icon', 'special_2', 'found', true)");
    EXPECT_TRUE(found->state.visible);
    Lua("custom_command(L, 'hint_icon', 'special_1', 'found', false)");
    EXPECT_FALSE(found->state.visible);
    Lua("custom_command(L, 'hint_update', 'special_1', 'back/text', 'note', 'here')");
    EXPECT_EQ(lighthouse->buttons[0].popup->childList->FindByPath("back/text")->state.GetProperty("note"),
              "here");

    // Selected, its menu shows on page 6: its check says no, so disabled.
    ClickOn(lighthouse);
    ASSERT_EQ(cBuilding::Selected(), lighthouse);
    Frames(2);
    cGameObject* button = Find("special/special_1", static_cast<const cGameObject*>(Panel()->pages[6]));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Panel()->currentPage, 6);
    EXPECT_TRUE(button->state.visible);
    EXPECT_FALSE(button->state.enabled);
    Lua("set_loc_var('allowed', '1')");
    Frames(2);
    EXPECT_TRUE(button->state.enabled);
    Panel()->frozen = true;
    ClickOn(button);
    EXPECT_EQ(Var("on_a"), "1");
    EXPECT_EQ(Var("on_a_arg"), Eval("L"));
    EXPECT_FALSE(Panel()->frozen);

    // A job with a bar: its end calls the callback with the building.
    Lua("custom_command(L, 'run_job', 'building_bars', 0, 0.5, 'on_done')");
    EXPECT_EQ(cBuilding::Selected(), nullptr);
    ASSERT_TRUE(FramesUntil([this] { return !Var("on_done").empty(); }, 3.0f));
    EXPECT_EQ(Var("on_done_arg"), Eval("L"));
    // Without its bar scene no job starts, but the menu closes.
    ClickOn(lighthouse);
    ASSERT_EQ(cBuilding::Selected(), lighthouse);
    Lua("custom_command(L, 'run_job', 'no_bars', 0, 0.5, 'on_b')");
    EXPECT_EQ(lighthouse->progressBar, nullptr);
    EXPECT_EQ(cBuilding::Selected(), nullptr);

    // Without buttons the menu shows nothing and the panel leaves page 6.
    ClickOn(lighthouse);
    Frames(2);
    EXPECT_EQ(Panel()->currentPage, 6);
    Lua("custom_command(L, 'remove_button', 'special_1'); custom_command(L, 'remove_button', 'special_2')");
    Frames(2);
    EXPECT_TRUE(lighthouse->buttons.empty());
    EXPECT_FALSE(button->state.visible);
    EXPECT_NE(Panel()->currentPage, 6);
    // A handle of anything else reaches no building.
    Lua("custom_command(12345, 'add_button', 'special_1', 'on_a', 'can_a', 'search_popup')");
    EXPECT_TRUE(lighthouse->buttons.empty());
}

TEST_F(LevelScriptTest, AScriptedBuildingsMenuIsTheSelectedBuildingsMenuAndGivesBackThePageBeforeIt)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    Lua("function can_a(b) return true end");
    Lua("L = build_custom(100, 'lighthouse')");
    Lua("custom_command(L, 'add_button', 'special_1', 'on_a', 'can_a', 'search_popup')");
    ASSERT_EQ(ScriptedBuildings().size(), 1u);
    cScriptedBuilding* lighthouse = ScriptedBuildings().front();

    ClickOn(Panel(), "button_2");
    ASSERT_EQ(Panel()->currentPage, 2);
    ClickOn(lighthouse);
    Frames(2);
    ASSERT_EQ(Panel()->currentPage, 6);
    EXPECT_EQ(Panel()->menu.building, lighthouse);
    EXPECT_EQ(Panel()->menu.previousPage, 2);
    // Its popup hangs under the panel's hint manager like the menu's own.
    ASSERT_NE(lighthouse->buttons[0].popup, nullptr);
    EXPECT_EQ(lighthouse->buttons[0].popup->GetParent(),
              static_cast<cGameObject*>(Panel()->menu.hintManager));
    // A click on free land (cell 3 of row 10) closes the menu.
    Click(32.0f + 3.5f * 40.0f, 720.0f - 10.5f * 40.0f);
    EXPECT_EQ(cBuilding::Selected(), nullptr);
    EXPECT_EQ(Panel()->currentPage, 2);
}

// The tip on saving a swimmer is the player's to read once: the next swimmer,
// on a replay of location1 or on location2, comes alone.
TEST_F(LevelScriptTest, TheRescueTipComesWithThePlayersFirstSwimmerOnly)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    level->OnTouristDrown();
    ASSERT_NO_FATAL_FAILURE(CloseTip());
    EXPECT_EQ(CurrentGameProfile->questProgress["rescue_tip"], "seen");
    for (const char* island : {"location1", "location2"})
    {
        level = LoadLevel(island);
        ASSERT_NE(level, nullptr);
        ASSERT_NO_FATAL_FAILURE(CloseGoals());
        ASSERT_TRUE(FramesUntil([this] { return level->started; }, 5.0f));
        level->OnTouristDrown();
        ASSERT_TRUE(level->CurrentSwimmer()->state.visible) << island;
        Frames(30);
        EXPECT_TRUE(level->dialogs.empty()) << island;
        EXPECT_FALSE(level->paused) << island;
    }
}

TEST_F(LevelScriptTest, TheSecondIslandLoadedByAScriptPlacesItsLighthouseAndCompletesBackToTheMap)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    Lua("load_level('location2')");
    level = game->currentLevel;
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetName(), "location2");
    ASSERT_TRUE(UntilWorking(level));
    EXPECT_EQ(level->grid.width, 24u);
    EXPECT_EQ(level->grid.height, 12u);
    ASSERT_NO_FATAL_FAILURE(CloseGoals());
    // The opening's end places the lighthouse; the rescue tip waits for a
    // swimmer.
    ASSERT_TRUE(FramesUntil([this] { return level->started; }, 5.0f));
    EXPECT_EQ(Eval("building_count('lighthouse')"), "1");
    ASSERT_EQ(ScriptedBuildings().size(), 1u);
    EXPECT_EQ(ScriptedBuildings().front()->buttons.size(), 1u);
    Frames(30);
    EXPECT_TRUE(level->dialogs.empty());
    EXPECT_FALSE(level->paused);
    // This player met no swimmer on location1: the first one here brings it.
    level->OnTouristDrown();
    ASSERT_EQ(level->dialogs.size(), 1u);
    EXPECT_TRUE(level->paused);
    ASSERT_TRUE(UntilWorking(level->dialogs.front()));
    ClickOn(level->dialogs.front(), "back/close");
    EXPECT_EQ(Var("hint"), "1");
    EXPECT_FALSE(level->paused);

    Lua("level_complete()");
    EXPECT_EQ(CurrentGameProfile->levelResults["location2"].medal, 4);
    ASSERT_NO_FATAL_FAILURE(CloseResults());
    UntilState(level, cWindow::kClosed);
    Frame();
    EXPECT_EQ(game->currentLevel, nullptr);
    EXPECT_TRUE(UntilWorking(WorldMap()));
}

} // namespace

namespace
{

// A script opens its message window while the player has the in-level
// options open (a script acting while the level stands still): the two
// never lock each other. The player closes the options, then the message,
// and the level runs again with the script called back.
TEST_F(LevelScriptTest, AMessageWindowOpenedOverTheOptionsLocksNeither)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    DefineCounter("on_closed");
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    cWindow* options = Panel()->inGameOptions;
    Lua("display_dlg('hint_window', 'on_closed')");
    ASSERT_EQ(level->dialogs.size(), 1u);
    cMessageDialog* dialog = level->dialogs.front();
    Frames(60);

    // The window the player sees in front takes the click, whichever it is.
    ClickOn(options, "window_options/close");
    ASSERT_TRUE(FramesUntil(
        [options]
        { return options->GetState() == cWindow::kHidden || options->GetState() == cWindow::kClosed; },
        2.0f))
        << "the options did not close: state " << options->GetState();
    ASSERT_TRUE(UntilWorking(dialog)) << "the message never came to work: state " << dialog->GetState();
    ClickOn(dialog, "back/close");
    EXPECT_EQ(Var("on_closed"), "1");
    EXPECT_FALSE(level->paused);
    const float clock = level->levelTime;
    Frames(60);
    EXPECT_GT(level->levelTime, clock + 0.9f);
}

} // namespace
