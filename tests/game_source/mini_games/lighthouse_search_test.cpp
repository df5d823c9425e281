// The hidden-object game as location2 opens it: the lighthouse's button
// runs the script's search, the game keeps the dialog manager busy while
// the level stands still, and finding the three objects calls the script
// back once the window has closed; a skip completes the search but does
// not pay.

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "game_source/source/building/scripted_building.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/level/message_dialog.h"
#include "game_source/source/mini_games/mini_games.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/game_source/level/level_play_fixture.h"

namespace
{

class LighthouseSearchTest : public level_test::LevelPlay
{
protected:
    LighthouseSearchTest() : LevelPlay("pl_lighthouse_test") {}

    // location2 started and its lighthouse's button pressed: the search in
    // its working state, the money as it was before the press.
    void OpenSearch()
    {
        ASSERT_NO_FATAL_FAILURE(PlayLocation2());
        ASSERT_NO_FATAL_FAILURE(SelectLighthouse());
        moneyBefore = CurrentGameProfile->money;
        ClickOn(SearchButton());
        ispy = dynamic_cast<cIspyGame*>(Window("ispy_1"));
        ASSERT_NE(ispy, nullptr);
        EXPECT_TRUE(cDialogManager::Instance()->IsBusy());
        ASSERT_TRUE(UntilWorking(ispy));
    }

    cIspyGame* ispy = nullptr;
    int32_t moneyBefore = 0;
};

TEST_F(LighthouseSearchTest, TheLighthouseButtonOpensTheGameAndFindingEverythingCallsTheScriptBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenSearch());
    ASSERT_EQ(ispy->hiddenObjects.size(), 3u);

    for (cGameObject* hidden : ispy->hiddenObjects)
    {
        ClickOn(hidden);
        EXPECT_FALSE(hidden->state.enabled) << hidden->GetName();
    }
    EXPECT_TRUE(Var("found").empty()) << "called back before the window closed";
    ASSERT_TRUE(FramesUntil([this] { return Var("found") == "1"; }, 4.0f));
    EXPECT_GE(CurrentGameProfile->money, moneyBefore + 1000);
    EXPECT_FALSE(cDialogManager::Instance()->IsBusy());
    EXPECT_TRUE(FramesUntil([this] { return Window("ispy_1") == nullptr; }, 1.0f));
}

// The script hears that the search was skipped: the goal is done and the
// lighthouse lit, but the finder's money is not paid.
TEST_F(LighthouseSearchTest, SkippingTheSearchCompletesItWithoutItsPay)
{
    ASSERT_NO_FATAL_FAILURE(OpenSearch());
    ClickOn(ispy, "back/interface/skip");
    ASSERT_TRUE(FramesUntil([this] { return Var("found") == "1"; }, 4.0f));
    EXPECT_LT(CurrentGameProfile->money, moneyBefore + 1000);
    EXPECT_FALSE(cDialogManager::Instance()->IsBusy());
    EXPECT_TRUE(FramesUntil([this] { return Var("lit") == "1"; }, 10.0f)) << "the lighthouse was not lit";
}

} // namespace

namespace
{

// "Menu" in either game asks first, as the pause menu's "Main menu" does:
// No goes back to the game, Yes leaves for the main menu.
TEST_F(LighthouseSearchTest, EachGamesMenuAsksBeforeLeavingForTheMainMenu)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    struct Case
    {
        const char* opens;
        const char* window;
    };
    const Case cases[] = {
        {"show_game('cards_1', '')", "cards_1"},
        {"show_ispy('ispy_1', '')", "ispy_1"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.window);
        Lua(test.opens);
        auto* window = dynamic_cast<cMiniGameWindow*>(Window(test.window));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(UntilWorking(window));

        ClickOn(window, "back/interface/menu");
        ASSERT_TRUE(UntilWorking(yesNoMessageBox)) << "nothing was asked";
        EXPECT_FALSE(game->InMainMenu());
        ClickOn(yesNoMessageBox, "window_profile_small/no");
        Frames(game_test::kFramesPerSecond);
        EXPECT_FALSE(game->InMainMenu());
        EXPECT_EQ(window->GetState(), cWindow::kWorking) << "No left the game";

        ClickOn(window, "back/interface/menu");
        ASSERT_TRUE(UntilWorking(yesNoMessageBox));
        ClickOn(yesNoMessageBox, "window_profile_small/yes");
        Frames(2);
        EXPECT_TRUE(game->InMainMenu());
        if (!game->InMainMenu())
        {
            return;
        }
        ASSERT_TRUE(FramesUntil([this, &test] { return Window(test.window) == nullptr; }, 2.0f));
        EXPECT_FALSE(cDialogManager::Instance()->IsBusy());
        if (&test != &cases[std::size(cases) - 1])
        {
            // Back into the level for the next game.
            ASSERT_NO_FATAL_FAILURE(EnterMap());
            level = EnterLocation1();
            ASSERT_NE(level, nullptr);
            ASSERT_TRUE(UntilWorking(level));
            ASSERT_NO_FATAL_FAILURE(CloseGoals());
        }
    }
}

} // namespace

namespace
{

// The program ends (a stop signal, a closed terminal) while a game's
// "leave?" question is open: the fixture's tear-down frees the camera's
// children as the program does, the shown box last among them and so first,
// and the game that asked must not reach the freed box.
TEST_F(LighthouseSearchTest, TheProgramEndsWithAGamesLeaveQuestionOpen)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    Lua("show_game('cards_1', '')");
    auto* window = dynamic_cast<cMiniGameWindow*>(Window("cards_1"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(UntilWorking(window));
    ClickOn(window, "back/interface/menu");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox));
    const std::vector<cGameObject*>& shown = yesNoMessageBox->GetParent()->GetChildren();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), yesNoMessageBox.Get()) << "the question is not last among its window's siblings";
}

} // namespace
