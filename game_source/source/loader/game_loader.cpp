/*
 * Builds the game's main windows on the loader thread, at most one per step, and shows the main
 * menu when the loading screen goes. The constructor, on the main thread, sets up the music and
 * the cursor choice; after that cLoadingScreen::RunStep calls LoadStep repeatedly, and each
 * working call raises the progress target and moves the step on. The order of the steps matters:
 * the world map binds to the research lab built before it, and the menu pointer is stored before
 * the target reaches 1. OnLoadingDone and OnLoaded follow on the main thread.
 */
#include "game_source/source/loader/game_loader.h"

#include "engine/source/core/critical_section.h"
#include "engine/source/core/delegate.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/settings/settings.h"
#include "engine/source/windows/main_menu/game_main_menu.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/game/game.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/main_menu_window/main_menu_window.h"
#include "game_source/source/mini_games/mini_games.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/research_lab/research_lab.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/world_map/world_map.h"

namespace
{

constexpr const char* kSystemCursorSetting = "system_cursor";

// The fraction of loading done after each step.
constexpr float kStepTargets[] = {0.1f, 0.1f, 0.2f, 0.4f, 0.5f, 0.6f, 0.7f, 1.0f};
// Taken from the table, so the number of steps follows its length: with eight entries steps 0 to 7
// do the work and step 8 ends the loader. The cases in LoadStep have to stay in line with the
// table.
constexpr int kStepCount = static_cast<int>(sizeof(kStepTargets) / sizeof(kStepTargets[0]));

cGameObject* DefaultCamera()
{
    return cObjectManager::IsAlive() ? cObjectManager::Instance()->camera : nullptr;
}

// The windows are queued for attachment as they are built, so the main
// thread may already walk them: their handlers are bound under the scene
// lock its passes hold.
class cSceneGuard
{
public:
    cSceneGuard()
    {
        // Without an object manager there is no lock to take; the pointer then stays null and the
        // destructor skips Leave, which keeps the two calls paired.
        if (cObjectManager::IsAlive())
        {
            lock = &cObjectManager::Instance()->sceneLock;
            lock->Enter();
        }
    }
    ~cSceneGuard()
    {
        if (lock != nullptr)
        {
            lock->Leave();
        }
    }
    cSceneGuard(const cSceneGuard&) = delete;
    cSceneGuard& operator=(const cSceneGuard&) = delete;

private:
    cCriticalSection* lock = nullptr;
};

void BuildGamePanel(cGame* game)
{
    // Constructed ahead of the guard, so this function holds the scene lock only while it binds
    // handlers, not for the whole build.
    auto* panel = new cGamePanel();
    {
        cSceneGuard guard;
        panel->BindChildEvent("in_game_options", "on_main_menu", MakeDelegate(game, &cGame::OnMainMenu));
        if (panel->inGameOptions != nullptr)
        {
            panel->inGameOptions->BindSystemCursor(MakeDelegate(&OnSystemCursorClick));
            panel->inGameOptions->SetEventHandler(
                "on_leave", MakeDelegate(cQuestManager::Instance(), &cQuestManager::OnLevelLeft));
        }
    }
}

void BuildGlobalPanel(cGame* game)
{
    auto* panel = new cGlobalPanel("global_panel", DefaultCamera());
    {
        cSceneGuard guard;
        panel->BindChildEvent("menu", "on_click", MakeDelegate(game, &cGame::OnMainMenu));
        MiniGameMenuHandler() = MakeDelegate(game, &cGame::OnMainMenu);
        panel->SetEventHandler("on_increase_income", MakeDelegate(game, &cGame::OnIncreaseIncome));
        panel->BindChildEvent("line/bonus/research", "on_click", MakeDelegate(game, &cGame::OnResearchClick));
        panel->SetEventHandler("on_character_click",
                               MakeDelegate(cQuestManager::Instance(), &cQuestManager::OnCharacterClicked));
    }
}

void BuildResultsWindow()
{
    new cResultsWindow("level_complete", DefaultCamera());
}

void BuildResearchLab()
{
    auto* lab = new cResearchLab(DefaultCamera(), "research_lab");
    cSceneGuard guard;
    lab->SetMusic(cGameLoader::kMenuMusic);
}

void BuildWorldMap(cGame* game)
{
    auto* map = new cWorldMap(DefaultCamera(), "map");
    {
        cSceneGuard guard;
        // Relies on step 5 having built the lab: with none to be found, the map goes without a
        // handler for buying routes.
        if (cResearchLab* lab = ResearchLab())
        {
            map->SetEventHandler("on_buy_route", MakeDelegate(lab, &cResearchLab::OnBuyRoute));
        }
        map->SetEventHandler("on_level_run", MakeDelegate(game, &cGame::OnLevelRun));
        map->BindChildEvent("zoom_parent/zoom_parent_scale/bonus/buy_house", "on_click",
                            MakeDelegate(game, &cGame::OnBuyHouse));
        map->BindChildEvent("zoom_parent/zoom_parent_scale/bonus/try_house", "on_click",
                            MakeDelegate(game, &cGame::OnTryHouse));
        map->SetMusic(cGameLoader::kMenuMusic);
    }
}

cWindow* BuildMainMenu(cGame* game)
{
    auto* menu = new cMainMenuWindow();
    {
        cSceneGuard guard;
        menu->BindChildEvent("main_menu_back/credits", "on_click", MakeDelegate(&ShowCredits));
        menu->SetEventHandler("on_game", MakeDelegate(game, &cGame::OnGame));
        menu->SetEventHandler("on_change_profile", MakeDelegate(game, &cGame::OnChangeProfile));
        menu->SetMusic(cGameLoader::kMenuMusic);
        if (cOptionsMenu* options = menu->GetOptionsMenu())
        {
            options->BindChildEvent("window_options/systemcursor", "on_click",
                                    MakeDelegate(&OnSystemCursorClick));
            if (cGameObject* box = options->childList->FindByPath("window_options/systemcursor"))
            {
                // The box starts out showing the saved choice, which the loader's constructor has
                // put into gSystemCursor before any step runs.
                box->state.SetProperty("checked", gSystemCursor ? "true" : "false");
            }
        }
    }
    game->SetMainScript("main");
    return menu;
}

} // namespace

cGameLoader::cGameLoader(cGame* owner, cLogoScreen* shownFirst)
    : cLoadingScreen(true, shownFirst), game(owner)
{
    SetEventHandler("on_complete", MakeDelegate(this, &cGameLoader::OnLoaded));
    // The menu music starts with the logos.
    SetMusic(kMenuMusic);
    CompleteLoading();
    if (cSoundManager::IsAlive())
    {
        cSoundManager::Instance()->PlayMusic(music);
    }
    // Saved with the settings; a value read from the file reaches the flag.
    cSettings::Instance()->DeclareSaved(kSystemCursorSetting, &gSystemCursor);
    // Comes after DeclareSaved, which may change the flag; the other way round the cursor would
    // follow the default instead of the saved choice.
    if (cCursorManager::IsAlive())
    {
        cCursorManager::Instance()->UseSystemCursor(gSystemCursor);
    }
}

// The base destructor calls Stop too, but by then LoadStep is pure virtual again and step and
// mainMenu are gone, so the thread has to end here first.
cGameLoader::~cGameLoader()
{
    // The steps run on this object: no step may still be under way.
    Stop();
}

// RunStep ignores the result and asks IsFinished instead, so it is SetFinished that ends the
// loading, in a call of its own after the last step.
bool cGameLoader::LoadStep()
{
    const int current = step.load(std::memory_order_acquire);
    if (current >= kStepCount)
    {
        // The loader's own end; "Loading done" waits for the logos as well.
        LOGF(0, "Loader finished\n");
        SetFinished();
        return false;
    }
    if (game != nullptr)
    {
        switch (current)
        {
        case 2:
            BuildGamePanel(game);
            break;
        case 3:
            BuildGlobalPanel(game);
            break;
        case 4:
            BuildResultsWindow();
            break;
        case 5:
            BuildResearchLab();
            break;
        case 6:
            BuildWorldMap(game);
            break;
        case 7:
            // The release store pairs with the acquire in GetMainMenu: a main thread that sees the
            // pointer also sees the menu with its handlers bound.
            mainMenu.store(BuildMainMenu(game), std::memory_order_release);
            break;
        default:
            // Steps 0 and 1 build nothing: the bar waits at its first mark.
            break;
        }
    }
    // Raised only once the step's work is done: step 4 builds the results window, then lets the
    // bar run to 0.5 and makes 5 the next step. After step 7 a screen that sees the target at 1
    // may hide and call OnLoaded, which needs the menu pointer already stored.
    SetTarget(kStepTargets[current]);
    step.store(current + 1, std::memory_order_release);
    return true;
}

void cGameLoader::OnLoadingDone()
{
    // cLoadingScreen::Update empties the close handler just before this call, so from here on
    // closing the window goes through ConfirmQuit instead of quitting at once.
    if (cWin32Application::IsAlive())
    {
        cWin32Application::Instance()->SetCloseHandler(MakeDelegate(&ConfirmQuit));
    }
}

int cGameLoader::OnLoaded(intptr_t)
{
    cWindow* menu = GetMainMenu();
    // Null when the loader was made without a game, as no step builds a window then.
    if (menu == nullptr)
    {
        return 0;
    }
    menu->Show();
    object_steps::PlayOnBoth(menu, "working");
    object_steps::PlayOnBoth(menu, "appear");
    return 0;
}
