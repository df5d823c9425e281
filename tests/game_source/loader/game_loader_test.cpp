// The game's loader over the game's own data, inside the game object built
// as the main builds it: the loader thread's run to the main menu, its step
// table called one step at a time as the thread calls it, the saved
// system-cursor choice and the quit question once loading is done.

#include "game_source/source/loader/game_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "engine/source/profile/profile_manager.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/settings/settings.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "game_source/source/game/game.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/main_menu_window/main_menu_window.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/research_lab/research_lab.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

namespace fs = std::filesystem;

using GameLoaderTest = game_test::GameFixture;

TEST_F(GameLoaderTest, TheLogosAndTheLoadingScreenEndInTheMainMenu)
{
    BuildGame();
    ASSERT_TRUE(UntilLoaded());
    EXPECT_EQ(ShownOrder(), (std::vector<std::string>{"verrin_logo", "quendals_logo", "loading"}));
    cWindow* menu = MainMenuWindow();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(dynamic_cast<cMainMenuWindow*>(menu), nullptr);
    EXPECT_TRUE(menu->state.visible);
    EXPECT_NE(menu->GetState(), cWindow::kHidden);
    EXPECT_NE(GamePanel(), nullptr);
    EXPECT_NE(GlobalPanel(), nullptr);
    EXPECT_NE(gResultsWindow.load(), nullptr);
    EXPECT_NE(ResearchLab(), nullptr);
    EXPECT_NE(WorldMap(), nullptr);
    // What the thread loaded was left for the main thread to upload.
    EXPECT_FALSE(harness.log.Contains("does not own the device")) << harness.log.Text();
}

// The game object presents its first logo before it reads the configuration
// and builds the rest: no frame of the loop has run yet.
TEST_F(GameLoaderTest, TheFirstLogoIsPresentedBeforeTheRestIsBuilt)
{
    BuildGame();
    EXPECT_TRUE(harness.log.Contains("First frame presented")) << harness.log.Text();
    cWindow* logo = Window("verrin_logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->state.visible);
    EXPECT_EQ(logo->GetState(), cWindow::kAppearing);
    // It heads the chain the loader built after it.
    ASSERT_TRUE(UntilLoaded());
    EXPECT_EQ(ShownOrder(), (std::vector<std::string>{"verrin_logo", "quendals_logo", "loading"}));
}

TEST_F(GameLoaderTest, EachStepBuildsItsWindowAndMovesTheTargetTheNinthHasNothingLeft)
{
    BuildGame();
    ASSERT_TRUE(UntilLoaded());
    // A second loader, its steps called in turn on a worker as its thread
    // would call them.
    auto* loader = new cGameLoader(game.get());
    struct Step
    {
        bool result;
        float target;
        bool finished;
        std::vector<const void*> windows;
    };
    std::vector<Step> steps;
    auto windows = [loader]
    {
        return std::vector<const void*>{GamePanel(), GlobalPanel(),    gResultsWindow.load(), ResearchLab(),
                                        WorldMap(),  MainMenuWindow(), loader->GetMainMenu()};
    };
    const std::vector<const void*> before = windows();
    std::thread worker(
        [&]
        {
            for (int call = 0; call < 9; ++call)
            {
                const bool result = loader->LoadStep();
                steps.push_back({result, loader->GetTarget(), loader->IsFinished(), windows()});
            }
        });
    worker.join();
    ASSERT_EQ(steps.size(), 9u);
    const float targets[] = {0.1f, 0.1f, 0.2f, 0.4f, 0.5f, 0.6f, 0.7f, 1.0f, 1.0f};
    // The window (index into windows()) each step replaces; -1 for none.
    const int builds[] = {-1, -1, 0, 1, 2, 3, 4, 5, -1};
    std::vector<const void*> previous = before;
    for (size_t call = 0; call < steps.size(); ++call)
    {
        SCOPED_TRACE("call " + std::to_string(call + 1));
        EXPECT_EQ(steps[call].result, call < 8);
        EXPECT_FLOAT_EQ(steps[call].target, targets[call]);
        EXPECT_EQ(steps[call].finished, call == 8);
        for (size_t window = 0; window < 6; ++window)
        {
            const bool replaced = steps[call].windows[window] != previous[window];
            EXPECT_EQ(replaced, static_cast<int>(window) == builds[call]) << "window " << window;
        }
        previous = steps[call].windows;
    }
    EXPECT_EQ(loader->GetMainMenu(), MainMenuWindow());
    EXPECT_EQ(loader->GetStep(), 8);

    // What the steps bound, once attached.
    harness.Frames(2);
    cGlobalPanel* panel = GlobalPanel();
    cWorldMap* map = WorldMap();
    // The quests answer the panel's character clicks.
    const SharedPointer<cDelegate>& characterClick = panel->events["on_character_click"];
    ASSERT_TRUE(characterClick);
    EXPECT_EQ(characterClick->GetObject(), reinterpret_cast<intptr_t>(cQuestManager::Instance()));
    cGameObject* bonus = panel->childList->FindByPath("line/bonus");
    ASSERT_NE(bonus, nullptr);
    // The map's own bonus objects, then the panel's bonus icons.
    std::vector<cGameObject*> bonusObjects =
        map->childList->FindByPath("zoom_parent/zoom_parent_scale/bonus")->GetChildren();
    bonusObjects.insert(bonusObjects.end(), bonus->GetChildren().begin(), bonus->GetChildren().end());
    EXPECT_EQ(map->bonusObjects, bonusObjects);
    const cWindow* const musical[] = {ResearchLab(), map, MainMenuWindow()};
    for (const cWindow* window : musical)
    {
        ASSERT_TRUE(window->music) << window->GetName();
        EXPECT_EQ(window->music->GetName(), "track01menu") << window->GetName();
    }
    delete loader;
}

TEST_F(GameLoaderTest, TheSystemCursorChoiceIsSavedAndReachesTheFlag)
{
    BuildGame();
    const std::vector<std::string>& saved = cSettings::Instance()->GetSavedKeys();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "system_cursor"), 1);
    cSettings::Instance()->Set("system_cursor", "true");
    EXPECT_TRUE(gSystemCursor);
    cSettings::Instance()->Set("system_cursor", "false");
    EXPECT_FALSE(gSystemCursor);
    ASSERT_TRUE(UntilLoaded());
    auto* menu = MainMenuWindow();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetOptionsMenu(), nullptr);
    cGameObject* box = menu->GetOptionsMenu()->childList->FindByPath("window_options/systemcursor");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->state.GetProperty("checked"), "false");
}

TEST_F(GameLoaderTest, OnceLoadedClosingTheWindowAsksFirst)
{
    BuildGame();
    ASSERT_TRUE(UntilLoaded());
    ASSERT_NO_FATAL_FAILURE(RequestClose());
    EXPECT_FALSE(harness.app->IsQuitSet());
    ASSERT_NE(yesNoMessageBox, nullptr);
    EXPECT_TRUE(yesNoMessageBox->IsShown());
}

// The main script loops without end on the loader thread, so loading never
// ends; closing the window then ends that script and the game quits, as a
// stop signal does.
TEST_F(GameLoaderTest, ClosingTheWindowWhileTheMainScriptLoopsEndsTheScriptAndQuits)
{
    std::ofstream(fs::path(data) / "scripts" / "main.lua", std::ios::app)
        << "\nlog('main spins')\nwhile true do end\n";
    // As the program wires it: the scripts look at the quit flag.
    struct StopWiring
    {
        explicit StopWiring(const std::atomic<bool>* flag) { cScriptInterface::SetStopFlag(flag); }
        ~StopWiring() { cScriptInterface::SetStopFlag(nullptr); }
    } wiring(&harness.app->quit);
    // A close that waits for the script for ever would hang the test: it
    // ends the run with a word instead.
    std::promise<void> closed;
    std::thread watchdog(
        [done = closed.get_future()]
        {
            if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            {
                std::fprintf(stderr, "the close never ended the script on the loader thread\n");
                std::_Exit(1);
            }
        });
    // The watchdog goes once the close returned. Whatever a check below
    // finds, the script also ends while its stop flag is wired, so the
    // loader thread can be joined.
    bool watching = true;
    const auto release = [&]
    {
        if (std::exchange(watching, false))
        {
            closed.set_value();
            watchdog.join();
        }
    };
    struct EndTheRun
    {
        cWin32Application* app;
        const decltype(release)& releaseWatchdog;
        ~EndTheRun()
        {
            app->quit = true;
            releaseWatchdog();
        }
    } endTheRun{harness.app, release};
    BuildGame();
    // The loader thread does not wait for the logos: on a fast machine the
    // script spins while they are still up. No frame runs meanwhile, so
    // that order is the one tested.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!harness.log.Contains("main spins") && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(harness.log.Contains("main spins")) << harness.log.Text();
    // The logos end on their own; the loading screen then takes the close.
    Until([this] { return static_cast<bool>(harness.app->closeHandler); }, 30.0f);
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(RequestClose());
    release();
    EXPECT_TRUE(harness.app->IsQuitSet());
    EXPECT_TRUE(harness.log.Contains(cScriptInterface::kStopped)) << harness.log.Text();
}

} // namespace
