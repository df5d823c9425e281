// A level played again and a level left, through the game: a restart gives
// the script a fresh start (location2's search can be made and the island
// won again, the money goal reads the starting money, the lighthouse's
// popup is not left behind), and what a level held goes with it (a message
// window's hold on the dialogs, the control its script took).

#include <gtest/gtest.h>

#include <string>

#include "engine/source/gui/popup/hint_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_panel/goals_window.h"
#include "game_source/source/mini_games/mini_games.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/level/level_play_fixture.h"

namespace
{

class LevelReplayTest : public level_test::LevelPlay
{
protected:
    LevelReplayTest() : LevelPlay("pl_level_replay_test") {}

    void Restart()
    {
        ASSERT_NO_FATAL_FAILURE(OpenOptions());
        ClickOn(Panel()->inGameOptions, "window_options/restart");
        ASSERT_TRUE(UntilWorking(Panel()->goals.window)) << "the restart opened no goals";
    }

    // After a restart or a visit of location2: its goals closed, the
    // lighthouse standing again.
    void ReopenLocation2()
    {
        ASSERT_NO_FATAL_FAILURE(CloseGoals());
        ASSERT_TRUE(FramesUntil([this] { return level->started; }, 5.0f));
        ASSERT_EQ(ScriptedBuildings().size(), 1u);
    }

    // The lighthouse's Search, then every hidden object found.
    void Search()
    {
        ASSERT_NO_FATAL_FAILURE(SelectLighthouse());
        ASSERT_TRUE(SearchButton()->state.enabled) << "Search is disabled";
        ClickOn(Panel(), "page_6/special/special_1");
        auto* ispy = dynamic_cast<cIspyGame*>(Window("ispy_1"));
        ASSERT_NE(ispy, nullptr);
        ASSERT_TRUE(UntilWorking(ispy));
        for (cGameObject* hidden : ispy->hiddenObjects)
        {
            ClickOn(hidden);
        }
        ASSERT_TRUE(FramesUntil([this] { return Var("found") == "1"; }, 4.0f)) << "the search never ended";
        ASSERT_TRUE(FramesUntil([this] { return Window("ispy_1") == nullptr; }, 2.0f));
    }

    // The lighthouse buttons' popups under the panel's hint manager.
    int SearchPopups() const
    {
        int count = 0;
        for (const cGameObject* child : Panel()->hintManager->GetChildren())
        {
            count += child->GetName() == "search_popup" ? 1 : 0;
        }
        return count;
    }

    // What a goal's row in the goals window shows: "current / needed".
    std::string GoalText(const std::string& task) const
    {
        const cGoalsWindow& goals = Panel()->goals;
        for (size_t slot = 0; slot < goals.slotTasks.size() && slot < goals.windowRows.size(); ++slot)
        {
            if (goals.slotTasks[slot] == task)
            {
                const GoalRow& row = goals.windowRows[slot];
                const bool shortRow = game_test::TextOf(row.cur) != "" && row.cur->state.visible;
                return game_test::TextOf(shortRow ? row.cur : row.longCur) + " / " +
                       game_test::TextOf(shortRow ? row.need : row.longNeed);
            }
        }
        return "<no goal " + task + ">";
    }
};

TEST_F(LevelReplayTest, Location2RestartedAfterItsSearchIsSearchedAgainAndWon)
{
    // The Inn researched: the guests goal can be reached.
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    CurrentGameProfile->research["hotel_button_1"] = true;
    level = LoadLevel("location2");
    ASSERT_NE(level, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReopenLocation2());
    ASSERT_NO_FATAL_FAILURE(Search());
    EXPECT_TRUE(CurrentGameProfile->tasks["lighthouse"].done);

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_FALSE(CurrentGameProfile->tasks["lighthouse"].done);
    EXPECT_EQ(Var("found"), "") << "the search of the play before survived the restart";
    ASSERT_NO_FATAL_FAILURE(ReopenLocation2());
    ASSERT_NO_FATAL_FAILURE(Search());
    EXPECT_TRUE(CurrentGameProfile->tasks["lighthouse"].done);
    Hover(20.0f, 20.0f);
    ASSERT_NE(Build(0, "hotel_button_1", 13, 4), nullptr);
    ASSERT_NE(Build(1, "raiting_button_0", 17, 4), nullptr);
    EXPECT_TRUE(FramesUntil([this] { return level->completed; }, 60.0f)) << "location2 was not won";
}

TEST_F(LevelReplayTest, EachRestartAndVisitOfLocation2KeepsOneSearchPopup)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation2());
    EXPECT_EQ(SearchPopups(), 1);
    for (int restart = 0; restart < 2; ++restart)
    {
        SCOPED_TRACE(restart);
        ASSERT_NO_FATAL_FAILURE(Restart());
        ASSERT_NO_FATAL_FAILURE(ReopenLocation2());
        EXPECT_EQ(SearchPopups(), 1);
    }
    level = LoadLevel("location2");
    ASSERT_NE(level, nullptr);
    ASSERT_NO_FATAL_FAILURE(ReopenLocation2());
    EXPECT_EQ(SearchPopups(), 1);
    // The one left still shows over the Search button.
    ASSERT_NO_FATAL_FAILURE(SelectLighthouse());
    HoverOn("game_panel/page_6/special/special_1");
    Frames(game_test::kFramesPerSecond * 3 / 2);
    EXPECT_NE(Panel()->hintManager->shownPopup, nullptr);
    if (Panel()->hintManager->shownPopup != nullptr)
    {
        EXPECT_EQ(Panel()->hintManager->shownPopup->GetName(), "search_popup");
    }
}

TEST_F(LevelReplayTest, AfterARestartTheMoneyGoalReadsTheStartingMoney)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    Frames(game_test::kFramesPerSecond * 2);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(CurrentGameProfile->money, 3000);
    EXPECT_EQ(GoalText("money"), "3000 / 7500");
}

TEST_F(LevelReplayTest, AMessageWindowOpenWhenItsLevelIsReplacedLeavesTheNextIslandItsInput)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    Lua("display_dlg('hint_window', '') load_level('location2')");
    level = game->currentLevel;
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetName(), "location2");
    ASSERT_TRUE(UntilWorking(level));
    EXPECT_FALSE(cDialogManager::Instance()->IsBusy());
    ASSERT_NO_FATAL_FAILURE(ReopenLocation2());
    // The island takes a click: the lighthouse's menu opens.
    ASSERT_NO_FATAL_FAILURE(SelectLighthouse());
}

TEST_F(LevelReplayTest, TheControlALevelTookComesBackWhenItRestartsIsReplacedOrLeft)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    cQuestManager* quests = cQuestManager::Instance();

    // Each time taken while the player is in the options (the panel takes
    // no click without the control).
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    Lua("allow_control(false)");
    ASSERT_TRUE(quests->IsControlBlocked());
    ClickOn(Panel()->inGameOptions, "window_options/restart");
    EXPECT_FALSE(quests->IsControlBlocked()) << "kept over the restart";
    ASSERT_NO_FATAL_FAILURE(CloseGoals());

    Lua("allow_control(false) load_level('location2')");
    cLevel* first = level;
    level = game->currentLevel;
    ASSERT_NE(level, first);
    EXPECT_FALSE(quests->IsControlBlocked()) << "kept when the level was replaced";
    ASSERT_TRUE(UntilWorking(level));
    ASSERT_NO_FATAL_FAILURE(ReopenLocation2());

    // Then the player leaves for the map.
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    Lua("allow_control(false)");
    ClickOn(Panel()->inGameOptions, "window_options/map");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox));
    ClickOn(yesNoMessageBox, "window_profile_small/yes");
    cWorldMap* map = WorldMap();
    ASSERT_TRUE(UntilWorking(map, 10.0f));
    EXPECT_FALSE(quests->IsControlBlocked()) << "kept after the level went";
    // The map's own opening (its zoom) played out, as a player waits for it.
    Frames(60);
    ClickOn(map, "zoom_parent/zoom_parent_scale/location1");
    // By its name: the level left is gone, and the new one may be made
    // where it was.
    EXPECT_TRUE(FramesUntil(
        [this] { return game->currentLevel != nullptr && game->currentLevel->GetName() == "location1"; },
        30.0f))
        << "the map took no click";
}

} // namespace
