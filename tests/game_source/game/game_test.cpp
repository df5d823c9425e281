// The game object over the game's own data: built as the main builds it,
// with the loader on its thread, then driven frame by frame through the
// game's own update and render with real clicks and keys.

#include "game_source/source/game/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/platform/input/key_codes.h"
#include "engine/platform/window/window.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/main_menu_window/main_menu_window.h"
#include "game_source/source/mini_games/mini_games.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/research_lab/research_lab.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"
#include "tests/support/log_capture.h"

namespace
{

namespace fs = std::filesystem;

// The font ids the game configuration binds.
constexpr int kFontIds[] = {0, 1, 2, 3, 29, 31, 39, 40};

// The Yes/No box's yes.
constexpr float kYesX = 402.0f;
constexpr float kYesY = 300.0f;

// The test's own: a button that the test adds to the level, which starts
// the level anew from inside the level's input.
const char* const kAgainScene = R"(<scenes>
	<resource name="again_button" type="scene_resource">
		<menu_item name="again" model="btn_240x48" font_id="0" text_id="close" alignment="cc" local="1 0 0 0 1 0 0 0 1 200 600 -10" />
	</resource>
</scenes>
)";

class GameTest : public game_test::GameFixture
{
protected:
    explicit GameTest(const std::string& instanceName = "pl_gui_test") : GameFixture(instanceName) {}

    // Without the level scenes no location has a level.
    void BuildGame(bool withLevelScenes)
    {
        if (!withLevelScenes)
        {
            fs::remove(fs::path(data) / "scenes" / "location1.resource");
        }
        std::ofstream(fs::path(data) / "scenes" / "again_button.resource") << kAgainScene;
        GameFixture::BuildGame(true);
    }

    // The game built; frames until the loader has gone and built every window.
    void StartGame(bool withLevelScenes)
    {
        BuildGame(withLevelScenes);
        ASSERT_TRUE(UntilLoaded()) << "the loader never ended";
        Frames(2);
        ASSERT_NE(Map(), nullptr);
        ASSERT_NE(Panel(), nullptr);
    }

    cWindow* Menu() const { return MainMenuWindow(); }
    cWorldMap* Map() const { return WorldMap(); }
    cGlobalPanel* Panel() const { return GlobalPanel(); }
    cResearchLab* Lab() const { return ResearchLab(); }
    cGamePanel* LevelPanel() const { return GamePanel(); }

    // How often the level's script ran "Initialize" (location1's script
    // notes its calls in level variables): once for each start that did
    // its work.
    static std::string Initializations(const cLevel* level)
    {
        auto found = level->localVars.find("calls_Initialize");
        return found != level->localVars.end() ? found->second : std::string();
    }

    // The map's refresh counts the profile's tourists again: a total marked
    // stale tells whether one has run since.
    static void MarkTotalsStale() { CurrentGameProfile->touristsTotal = -1; }
    static bool TotalsRefreshed() { return CurrentGameProfile->touristsTotal >= 0; }

    // A click on the first location; the level comes once the map has
    // zoomed and gone behind the fade.
};

TEST_F(GameTest, ConstructionReadsTheConfigurationSetsTheCaptionAndPublishesTheGame)
{
    StartGame(false);
    EXPECT_EQ(GameFlow(), game.get());
    EXPECT_EQ(harness.app->window->GetTitle(), WideToUtf8(cTextManager::Instance()->GetText("game_title")));
    EXPECT_FALSE(harness.app->window->GetTitle().empty());
    for (int id : kFontIds)
    {
        EXPECT_NE(cGraphicsText::Instance()->GetFont(id), nullptr) << id;
    }
    ASSERT_NE(game->TransitionOverlay(), nullptr);
    EXPECT_EQ(game->TransitionOverlay()->GetParent(), harness.manager->camera);
    EXPECT_FALSE(game->TransitionOverlay()->state.visible);
    EXPECT_NE(game->TransitionOverlay()->childList->FindByPath("black"), nullptr);
    // The cursor the main selects has its image.
    cCursorManager::Instance()->Select("cursor");
    EXPECT_EQ(cCursorManager::Instance()->currentName, "cursor");
    EXPECT_NE(cCursorManager::Instance()->currentImage, nullptr);
}

TEST_F(GameTest, TheGamePointerIsClearedWithTheGameAndTheScreensLiveOn)
{
    StartGame(false);
    CreatePlayer();
    EnterMap();
    cWorldMap* map = Map();
    cGlobalPanel* panel = Panel();
    UntilState(panel, cWindow::kWorking);
    EXPECT_TRUE(MiniGameMenuHandler());
    game.reset();
    EXPECT_EQ(GameFlow(), nullptr);
    // A mini-game's way to the main menu no longer leads into the game.
    EXPECT_FALSE(MiniGameMenuHandler());
    auto* cards = new cCardGame("cards_1", cScriptLink(), "", harness.manager->camera);
    cDialogManager::Instance()->Open(cards);
    ASSERT_TRUE(UntilWorking(cards));
    ClickOn(cards, "back/interface/menu");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox)) << "leaving the game asked nothing";
    ClickOn(yesNoMessageBox, "window_profile_small/yes");
    EXPECT_TRUE(cards->IsFinished());
    // The map reaches the game pointer when it works again; a game that is
    // gone shows no panel.
    panel->Hide();
    map->Hide();
    harness.Frames(30);
    map->Show();
    harness.Frames(30);
    EXPECT_EQ(map->GetState(), cWindow::kWorking);
    EXPECT_NE(panel->GetState(), cWindow::kWorking);
}

TEST_F(GameTest, AGameDestroyedWhileLoadingTakesItsLoaderAlong)
{
    BuildGame(false);
    Frames(2);
    game.reset();
    EXPECT_EQ(GameFlow(), nullptr);
    // The loading screen went with it; the logos it marked follow.
    EXPECT_EQ(harness.manager->camera->childList->FindByPath("loading"), nullptr);
    harness.Frames(30);
}

TEST_F(GameTest, OnGameShowsTheMapWhoseAppearanceShowsTheGlobalPanelAndItsMenuReturns)
{
    StartGame(false);
    CreatePlayer();
    EnterMap();
    EXPECT_FALSE(game->InMainMenu());
    UntilState(Panel(), cWindow::kWorking);
    EXPECT_TRUE(Panel()->state.visible);
    UntilState(Menu(), cWindow::kClosed);

    ClickOn(Panel(), "menu");
    EXPECT_TRUE(game->InMainMenu());
    UntilState(Menu(), cWindow::kWorking);
    UntilState(Map(), cWindow::kClosed);
    UntilState(Panel(), cWindow::kClosed);
    EXPECT_FALSE(Map()->state.visible);
    EXPECT_FALSE(Panel()->state.visible);
    EXPECT_EQ(game->currentLevel, nullptr);
}

TEST_F(GameTest, F9InCheatModeAddsAMillionOncePerPressAndNothingWithoutCheat)
{
    StartGame(false);
    CreatePlayer();
    EnterMap();
    const int32_t wealth = CurrentGameProfile->wealth;
    PressKey(plat::kKeyF9, 5);
    EXPECT_EQ(CurrentGameProfile->wealth, wealth);
    EXPECT_FALSE(game->showFrameRate);
    PressKey(plat::kKeyF1, 1);
    EXPECT_FALSE(game->showFrameRate);

    cProfileManager::Instance()->cheat = true;
    PressKey(plat::kKeyF9, 10);
    EXPECT_EQ(CurrentGameProfile->wealth, wealth + 1000000);
    PressKey(plat::kKeyF9, 1);
    EXPECT_EQ(CurrentGameProfile->wealth, wealth + 2000000);
    PressKey(plat::kKeyF1, 3);
    EXPECT_TRUE(game->showFrameRate);
    // The panel shows the wealth it ticks.
    EXPECT_EQ(Panel()->shownWealth, wealth + 2000000);
}

TEST_F(GameTest, ALocationWithoutASceneStartsNothing)
{
    StartGame(false);
    CreatePlayer();
    EnterMap();
    EXPECT_EQ(EnterLocation1(), nullptr);
    EXPECT_FALSE(LevelPanel()->state.visible);
}

TEST_F(GameTest, ALevelStartedFromTheMapStartsOnceWhenAttachedAndReturnsToTheMap)
{
    StartGame(true);
    CreatePlayer();
    EnterMap();
    cLevel* level = EnterLocation1();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetName(), "location1");
    EXPECT_EQ(level->GetParent(), harness.manager->camera);
    EXPECT_TRUE(LevelPanel()->state.visible);
    UntilState(level, cWindow::kWorking);
    Frames(10);
    EXPECT_EQ(Initializations(level), "1");
    // A second start of a running level is harmless.
    level->Start();
    EXPECT_EQ(Initializations(level), "1");

    LeaveLevelToMap();
    EXPECT_EQ(CurrentGameProfile->pendingLevel, "location1");
    UntilState(level, cWindow::kClosed);
    Frame();
    EXPECT_EQ(game->currentLevel, nullptr);
    UntilState(Map(), cWindow::kWorking);
}

// The levels named "location1" under the camera.
int LevelsInTree(const cGameObject* camera)
{
    int count = 0;
    for (const cGameObject* child : camera->GetChildren())
    {
        count += child->GetName() == "location1" ? 1 : 0;
    }
    return count;
}

TEST_F(GameTest, ALevelStartedWhileAnotherRunsReplacesIt)
{
    StartGame(true);
    CreatePlayer();
    EnterMap();
    cLevel* first = EnterLocation1();
    ASSERT_NE(first, nullptr);
    UntilState(first, cWindow::kWorking);
    CloseGoals();
    // As the script function "run_level" starts it, while a level runs.
    ASSERT_TRUE(game->RunLevel("location1"));
    cLevel* second = game->currentLevel;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    UntilState(second, cWindow::kWorking);
    EXPECT_EQ(Initializations(second), "1");
    EXPECT_EQ(LevelsInTree(harness.manager->camera), 1);
}

// Stands in for the level's gameplay that restarts it from its own button.
struct LevelRestarter
{
    int Restart(intptr_t)
    {
        replaced = game->RunLevel("location1");
        return 0;
    }

    cGame* game = nullptr;
    bool replaced = false;
};

TEST_F(GameTest, ALevelReplacedFromItsOwnButtonGoesAfterItsInputPass)
{
    StartGame(true);
    CreatePlayer();
    EnterMap();
    cLevel* first = EnterLocation1();
    ASSERT_NE(first, nullptr);
    UntilState(first, cWindow::kWorking);
    LevelRestarter restarter{game.get()};
    ASSERT_TRUE(BuildFromNamedScene(first, "again_button"));
    cGameObject* again = first->childList->FindChild("again");
    ASSERT_NE(again, nullptr);
    again->SetEventHandler("on_click", SharedPointer<cDelegate>(new cMethodDelegate<LevelRestarter>(
                                           &restarter, &LevelRestarter::Restart)));
    // The island's objects take clicks once the opening has ended.
    CloseGoals();
    ASSERT_TRUE(first->started);

    ClickOn(again);
    ASSERT_TRUE(restarter.replaced);
    cLevel* second = game->currentLevel;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    UntilState(second, cWindow::kWorking);
    EXPECT_EQ(Initializations(second), "1");
    EXPECT_EQ(LevelsInTree(harness.manager->camera), 1);
    EXPECT_TRUE(harness.manager->attachQueue.empty());
}

TEST_F(GameTest, TwoLevelStartsBeforeTheNextUpdateAttachOnlyTheSecond)
{
    StartGame(true);
    CreatePlayer();
    EnterMap();
    ASSERT_TRUE(game->RunLevel("location1"));
    ASSERT_TRUE(game->RunLevel("location1"));
    EXPECT_FALSE(game->RunLevel("no_such_level"));
    cLevel* level = game->currentLevel;
    UntilState(level, cWindow::kWorking);
    EXPECT_EQ(level->GetParent(), harness.manager->camera);
    EXPECT_EQ(Initializations(level), "1");
    EXPECT_EQ(LevelsInTree(harness.manager->camera), 1);
}

TEST_F(GameTest, AGameThatGoesWithALevelWaitingTakesTheLevelAlong)
{
    StartGame(true);
    CreatePlayer();
    EnterMap();
    ASSERT_TRUE(game->RunLevel("location1"));
    game.reset();
    harness.Frames(3);
    EXPECT_EQ(LevelsInTree(harness.manager->camera), 0);
    EXPECT_TRUE(harness.manager->attachQueue.empty());
}

TEST_F(GameTest, TheResearchLabRefreshesTheMapOnceAfterItCloses)
{
    StartGame(false);
    CreatePlayer();
    EnterMap();
    UntilState(Panel(), cWindow::kWorking);
    MarkTotalsStale();
    ClickOn(Panel(), "line/bonus/research");
    UntilState(Lab(), cWindow::kWorking);
    EXPECT_TRUE(game->mapRefreshPending);
    EXPECT_FALSE(Panel()->state.enabled);
    UntilState(Map(), cWindow::kClosed);
    Frames(10);
    EXPECT_FALSE(TotalsRefreshed());

    ClickOn(Lab(), "back/back");
    UntilState(Lab(), cWindow::kClosed);
    Frames(10);
    // The map's own show refreshes it, and the game's pending refresh has
    // run (only a refresh clears the flag).
    EXPECT_TRUE(TotalsRefreshed());
    EXPECT_FALSE(game->mapRefreshPending);
    EXPECT_TRUE(Panel()->state.enabled);
    UntilState(Map(), cWindow::kWorking);
}

TEST_F(GameTest, AfterLoadingClosingTheWindowAsksAndYesQuits)
{
    StartGame(false);
    ASSERT_NO_FATAL_FAILURE(UntilQuitQuestion());
    Click(kYesX, kYesY);
    EXPECT_TRUE(harness.app->IsQuitSet());
}

TEST_F(GameTest, TheInGameOptionsCloseAndGoBackToTheMainMenu)
{
    StartGame(true);
    CreatePlayer();
    EnterMap();
    ASSERT_NE(EnterLocation1(), nullptr);
    UntilState(game->currentLevel, cWindow::kWorking);
    UntilState(LevelPanel(), cWindow::kWorking);
    CloseGoals();
    cWindow* options = LevelPanel()->inGameOptions;
    ASSERT_NE(options, nullptr);
    cGameObject* optionsButton = LevelPanel()->childList->FindByPath("menu");
    ASSERT_NE(optionsButton, nullptr);

    ClickOn(optionsButton);
    UntilState(options, cWindow::kWorking);
    ClickOn(options->childList->FindByPath("window_options/close"));
    UntilState(options, cWindow::kClosed);
    EXPECT_FALSE(game->InMainMenu());

    ClickOn(optionsButton);
    UntilState(options, cWindow::kWorking);
    ClickOn(options->childList->FindByPath("window_options/to_main_menu"));
    UntilState(yesNoMessageBox, cWindow::kWorking);
    Click(kYesX, kYesY);
    EXPECT_TRUE(game->InMainMenu());
    UntilState(options, cWindow::kClosed);
    UntilState(Menu(), cWindow::kWorking);
    EXPECT_EQ(game->currentLevel, nullptr);
    // Nothing of the level stays over the menu.
    EXPECT_TRUE(Until([this] { return !LevelPanel()->state.visible; }, 2.0f));
}

TEST_F(GameTest, TheResultsWindowClosesOnItsOk)
{
    StartGame(false);
    CreatePlayer();
    EnterMap();
    cResultsWindow* results = gResultsWindow.load();
    ASSERT_NE(results, nullptr);
    // Shown by the level once it is completed.
    results->Show();
    UntilState(results, cWindow::kWorking);
    ClickOn(results->childList->FindByPath("window_results/ok"));
    UntilState(results, cWindow::kClosed);
    EXPECT_FALSE(results->state.visible);
}

TEST_F(GameTest, TheSystemCursorBoxOfTheInGameOptionsSwitchesTheFlag)
{
    StartGame(false);
    ASSERT_NE(LevelPanel()->inGameOptions->optionsMenu, nullptr);
    cGameObject* box =
        LevelPanel()->inGameOptions->optionsMenu->childList->FindByPath("window_options/systemcursor");
    ASSERT_NE(box, nullptr);
    gSystemCursor = false;
    box->state.SetProperty("checked", "true");
    box->FireEvent("on_click");
    EXPECT_TRUE(gSystemCursor);
    box->state.SetProperty("checked", "True");
    box->FireEvent("on_click");
    EXPECT_FALSE(gSystemCursor);
}

// A stop inside a level: the game object goes, then the fonts with the
// graphics text, then the scene with the level, its buildings and the
// panels. Nothing laid out on the way down wants a font, whether the
// buildings stand idle or workers are still on their way to one.
class StopInsideALevelTest : public GameTest
{
protected:
    StopInsideALevelTest() : GameTest("pl_stop_in_level_test") {}

    void EnterTheLevel()
    {
        StartGame(true);
        CreatePlayer();
        EnterMap();
        cLevel* level = EnterLocation1();
        ASSERT_NE(level, nullptr);
        UntilState(level, cWindow::kWorking);
        CloseGoals();
        Frames(10);
    }

    // What the log holds of the way down.
    std::string Stop()
    {
        game.reset();
        LastFrame();
        LogCapture log;
        for (int id = 0; id < 64; ++id)
        {
            cGraphicsText::Instance()->SetFont(id, nullptr);
        }
        while (!harness.manager->camera->GetChildren().empty())
        {
            delete harness.manager->camera->GetChildren().back();
        }
        return log.Text();
    }
};

TEST_F(StopInsideALevelTest, WithIdleBuildingsLaysOutNoText)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheLevel());
    const std::string log = Stop();
    EXPECT_EQ(log.find("wasn't found"), std::string::npos) << log;
}

TEST_F(StopInsideALevelTest, WithWorkersOnTheirWayLaysOutNoText)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheLevel());
    cGamePanel* panel = LevelPanel();
    ClickOn(panel, "button_0");
    Frames(2);
    ClickOn(panel, "page_0/hotel_button_0");
    Hover(CellX(6), CellY(6));
    Click(CellX(6), CellY(6));
    ASSERT_TRUE(Until([] { return CurrentGameProfile->busyWorkers > 0; }, 5.0f)) << "no worker went out";
    const std::string log = Stop();
    EXPECT_EQ(log.find("wasn't found"), std::string::npos) << log;
}

} // namespace
