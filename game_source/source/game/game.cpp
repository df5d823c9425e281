#include "game_source/source/game/game.h"

#include <utility>

#include "engine/platform/gfx/device.h"
#include "engine/platform/input/key_codes.h"
#include "engine/source/core/property_table.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/gui/window/window.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/main_menu/game_main_menu.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/config/game_config.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/loader/game_loader.h"
#include "game_source/source/loader/logo_screen.h"
#include "game_source/source/main_menu_window/main_menu_window.h"
#include "game_source/source/mini_games/mini_games.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/research_lab/research_lab.h"
#include "game_source/source/world_map/world_map.h"

namespace
{

constexpr int32_t kCheatWealth = 1000000;
constexpr int32_t kCheatResearchPoints = 100;

bool IsAppearingOrDisappearing(const cWindow* window)
{
    return window->GetState() == cWindow::kAppearing || window->GetState() == cWindow::kDisappearing;
}

// Appearing or working: a hide from here starts the disappear.
bool IsShowing(const cWindow* window)
{
    return window->GetState() == cWindow::kAppearing || window->GetState() == cWindow::kWorking;
}

// Each trouble with the current player's saved game is told once, in a
// notice over whatever screen works: never under the loading screen, a
// screen still coming up (the main menu hides the boxes as it shows), or
// another question.
void TellProfileTrouble(bool loading)
{
    cOkMessageBox* box = okMessageBox;
    if (loading || CurrentGameProfile == nullptr || box == nullptr || box->GetParent() == nullptr ||
        box->IsShown())
    {
        return;
    }
    for (const cMessageBox* other :
         {static_cast<cMessageBox*>(yesNoMessageBox), static_cast<cMessageBox*>(editMessageBox)})
    {
        if (other != nullptr && other->IsShown())
        {
            return;
        }
    }
    const cWindow* menu = MainMenuWindow();
    if (menu != nullptr && menu->state.visible && menu->GetState() != cWindow::kWorking)
    {
        return;
    }
    const char* textId = nullptr;
    switch (CurrentGameProfile->TakeUntoldTrouble())
    {
    case cProfile::FileTrouble::kUnreadable:
        textId = "profile_unreadable";
        break;
    case cProfile::FileTrouble::kReadInPart:
        textId = "profile_read_in_part";
        break;
    case cProfile::FileTrouble::kNotSaved:
        textId = "profile_not_saved";
        break;
    case cProfile::FileTrouble::kNone:
        return;
    }
    const cTextManager* texts = cTextManager::Instance();
    ShowOkBox(texts->GetText("profile_trouble_title"), texts->GetText(textId), SharedPointer<cDelegate>());
}

void SaveCurrentProfile()
{
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->Save();
    }
}

} // namespace

bool gSystemCursor = false;

// A few pixels in from the left edge: the first glyph's bearing reaches left of
// its pen position.
cGame::cGame() : frameRate(1024.0f, 768.0f, 1.0f, 2000.0f, Vector3(6.0f, 0.0f, 0.0f))
{
    // The first logo is on the screen before the rest is built: the
    // configuration's fonts and the screens take a while.
    cLogoScreen* firstLogo = cLoadingScreen::ShowFirstLogo();
    PresentFirstFrame();

    ReadGameConfig();
    cScriptServer::Instance();

    cProfileManager* profiles = cProfileManager::Instance();
    profiles->SetNewProfileHandler(MakeDelegate(this, &cGame::OnProfileCreated));
    profiles->SetDefaultRowHandler(MakeDelegate(this, &cGame::ClearRowLogo));

    // Shown by the screens around their transitions; hidden until then.
    effect = new cWindow("effect", nullptr, true);
    BuildFromNamedScene(effect, "shadow");

    const std::u16string title = cTextManager::Instance()->GetText("game_title");
    if (!title.empty())
    {
        cWin32Application::Instance()->SetTitleW(title);
    }

    showFrameRate = false;
    StartLoader(firstLogo);
    returnToMapHandler = MakeDelegate(this, &cGame::OnReturnToMap);
    mapRefreshPending = false;
    cScriptServer::Instance()->RegisterFunction("set_tech", &SetTech);
    loader->Resume();

    inMainMenu = false;
    PublishGameFlow(this);
}

cGame::~cGame()
{
    // A loader still at work writes into this object, and its logos may go
    // before it when the scene tree is torn down: it goes now, as a close
    // during loading takes it, stopping its thread after the current step.
    if (loader != nullptr)
    {
        loader->SetEventHandler("on_delete", SharedPointer<cDelegate>());
        delete loader;
        loader = nullptr;
    }
    // Windows outlive the game object in the scene tree; what they reach
    // through the flow must see that it is gone.
    WithdrawGameFlow(this);
    // Its completion would call into this object.
    if (attachingLevel != nullptr && cObjectManager::IsAlive())
    {
        DropQueuedLevel(attachingLevel);
        delete attachingLevel;
    }
    if (cProfileManager::IsAlive())
    {
        cProfileManager::Instance()->SetNewProfileHandler(SharedPointer<cDelegate>());
        cProfileManager::Instance()->SetDefaultRowHandler(SharedPointer<cDelegate>());
    }
    {
        std::lock_guard<std::mutex> lock(mainScriptLock);
        mainScript.Release();
    }
    cQuestManager::Instance()->ReleaseScripts();
    returnToMapHandler = SharedPointer<cDelegate>();
    // The loader gave the mini-games this object's main-menu handler.
    MiniGameMenuHandler() = SharedPointer<cDelegate>();
}

void cGame::StartLoader(cLogoScreen* firstLogo)
{
    loader = new cGameLoader(this, firstLogo);
    // The loading screen deletes itself once the main menu has taken over.
    loader->SetEventHandler("on_delete", MakeDelegate(this, &cGame::OnLoaderGone));
}

int cGame::OnLoaderGone(intptr_t)
{
    loader = nullptr;
    LOGF(0, "Loading done\n");
    return 0;
}

bool cGame::IsDeviceReady()
{
    return gDeviceBlock.Device != nullptr && gfx::Succeeded(gDeviceBlock.Device->TestCooperativeLevel());
}

bool cGame::Update(float dt)
{
    frameRate.Update(dt);

    cGlobalPanel* panel = GlobalPanel();
    cResearchLab* lab = ResearchLab();
    if (panel != nullptr && lab != nullptr)
    {
        panel->state.SetEnabled(!lab->state.visible);
    }

    cInputManager::Instance()->Update(dt);

    // A level waiting for its attachment is not shown yet; it is not closed.
    if (currentLevel != nullptr && currentLevel != attachingLevel && !currentLevel->state.visible)
    {
        currentLevel = nullptr;
    }

    cWindow* menu = MainMenuWindow();
    if (menu != nullptr && CurrentGameProfile != nullptr && !menu->state.visible)
    {
        const bool dialogBusy = cDialogManager::IsAlive() && cDialogManager::Instance()->IsBusy();
        const bool effectShown = effect != nullptr && effect->state.visible;
        if (!dialogBusy && panel != nullptr && !effectShown && !IsAppearingOrDisappearing(panel) &&
            (currentLevel == nullptr || currentLevel->GetState() == cWindow::kWorking))
        {
            cQuestManager::Instance()->Update(dt);
        }
        UpdateResearch(dt);
    }

    if (cProfileManager::Instance()->cheat)
    {
        HandleCheatKeys();
    }
    TellProfileTrouble(loader != nullptr);

    cObjectManager* objects = cObjectManager::Instance();
    // A quest waiting for its click has run this frame's input pass.
    if (!cQuestManager::IsAlive() || !cQuestManager::Instance()->TakeInputPass())
    {
        objects->ProcessInput();
    }
    if (panel != nullptr)
    {
        panel->Tick(dt);
    }
    objects->Update(dt);
    cCursorManager::Instance()->Update(dt);
    cSoundManager::Instance()->Update(dt);
    cSoundPlayer::Instance()->RemoveFinished();
    return true;
}

void cGame::UpdateResearch(float dt)
{
    cGameProfile* profile = CurrentGameProfile;
    cWorldMap* map = WorldMap();
    if (profile->researchRunning)
    {
        profile->researchElapsed += dt;
        const ResearchRecord* record = cBuildingManager::Instance()->FindResearch(profile->researchItem);
        if (record != nullptr && record->time <= profile->researchElapsed)
        {
            profile->researchRunning = false;
            profile->research[profile->researchItem] = true;
            if (map != nullptr)
            {
                map->Refresh();
            }
        }
    }
    cResearchLab* lab = ResearchLab();
    if (mapRefreshPending && lab != nullptr && lab->GetState() != cWindow::kAppearing &&
        lab->GetState() != cWindow::kWorking)
    {
        if (map != nullptr)
        {
            map->Refresh();
        }
        mapRefreshPending = false;
    }
}

void cGame::HandleCheatKeys()
{
    const KeyTable& keys = cInputManager::Instance()->keyboard;
    if (keys.WentDown(plat::kKeyF1))
    {
        showFrameRate = !showFrameRate;
    }
    cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr)
    {
        return;
    }
    if (keys.WentDown(plat::kKeyF9))
    {
        AddSaturated(profile->wealth, kCheatWealth);
    }
    if (keys.WentDown(plat::kKeyF7))
    {
        AddSaturated(profile->researchPoints, kCheatResearchPoints);
    }
}

void cGame::OnInactive()
{
    cObjectManager::Instance()->Update(0.0f);
    cSoundManager::Instance()->Update(0.0f);
    cSoundPlayer::Instance()->RemoveFinished();
}

void cGame::PresentFirstFrame()
{
    if (!IsDeviceReady())
    {
        return;
    }
    // The logo joins the scene and takes its place in the world pass, with
    // no time gone by.
    cObjectManager::Instance()->Update(0.0f);
    Render();
}

void cGame::Render()
{
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->BeginFrame();
    cObjectManager::Instance()->Render();
    cCursorManager::Instance()->Draw();
    if (showFrameRate)
    {
        frameRate.Draw();
    }
    graphics->EndFrame();
    if (!firstFrameLogged)
    {
        firstFrameLogged = true;
        LOGF(0, "First frame presented\n");
    }
}

void cGame::ReadGameConfig()
{
    ::ReadGameConfig();
}

int cGame::OnGame(intptr_t)
{
    inMainMenu = false;
    // Whatever hold a quest of the last game kept, this game starts with
    // the control; the "main" script and the player's quests run after.
    cQuestManager::Instance()->ReturnControl();
    SaveCurrentProfile();
    if (cWindow* menu = MainMenuWindow())
    {
        menu->Hide();
    }
    if (cWorldMap* map = WorldMap())
    {
        map->Show();
    }
    return 0;
}

int cGame::OnMainMenu(intptr_t)
{
    cWindow* menu = MainMenuWindow();
    SyncSystemCursorCheckBox(menu);
    inMainMenu = true;
    cQuestManager::Instance()->ClearHighlights();
    if (currentLevel != nullptr)
    {
        currentLevel->Hide();
    }
    if (cWorldMap* map = WorldMap())
    {
        map->Hide();
    }
    cGlobalPanel* panel = GlobalPanel();
    if (panel != nullptr && panel->state.visible)
    {
        panel->Hide();
    }
    if (menu != nullptr)
    {
        menu->Show();
    }
    currentLevel = nullptr;
    SaveCurrentProfile();
    return 0;
}

void cGame::SyncSystemCursorCheckBox(cWindow* menu)
{
    if (menu == nullptr)
    {
        return;
    }
    cGameMainMenu* frontMenu = dynamic_cast<cGameMainMenu*>(menu);
    cOptionsMenu* options = frontMenu != nullptr ? frontMenu->GetOptionsMenu() : nullptr;
    cGameObject* checkBox =
        options != nullptr ? options->childList->FindByPath("window_options/systemcursor") : nullptr;
    if (checkBox != nullptr)
    {
        checkBox->state.SetProperty("checked", cSettings::Instance()->Get("system_cursor"));
    }
}

bool cGame::MapShown() const
{
    const cWorldMap* map = WorldMap();
    return map != nullptr && map->state.visible;
}

int cGame::OnLevelRun(intptr_t object)
{
    const cGameObject* location = reinterpret_cast<const cGameObject*>(object);
    if (location != nullptr)
    {
        RunLevel(location->GetName());
    }
    return 0;
}

bool cGame::RunLevel(const std::string& levelName)
{
    SceneResourceHandle scene;
    scene.Assign(levelName);
    if (!scene)
    {
        LOGF(2, "game: no level \"%s\"", levelName.c_str());
        return false;
    }
    if (buildingLevel)
    {
        // Asked from the new level's "OnLoading": the level under
        // construction is not current yet and must not be replaced under
        // its own constructor.
        deferredLevel = levelName;
        return true;
    }
    LevelInfo info;
    if (cWorldMap* map = WorldMap())
    {
        info = FindLevelInfo(map->levels, levelName);
    }
    // A level still on the screen (a script's load_level) is left as the
    // map leaves it: its hide saves the profile, disables the panel and
    // ends its construction mode.
    if (currentLevel != nullptr && IsShowing(currentLevel))
    {
        currentLevel->Hide();
    }
    // Asked from the map (a script's load_level there): the map and its
    // panel go as a click on a location makes them go, or a click through
    // the island would reach them.
    if (cWorldMap* map = WorldMap(); map != nullptr && IsShowing(map))
    {
        map->Hide();
    }
    if (cGlobalPanel* globals = GlobalPanel(); globals != nullptr && IsShowing(globals))
    {
        globals->Hide();
    }
    buildingLevel = true;
    cLevel* level = new cLevel(levelName, info);
    buildingLevel = false;
    cObjectManager* objects = cObjectManager::Instance();
    if (currentLevel != nullptr)
    {
        RetireLevel(currentLevel);
    }
    currentLevel = level;
    attachingLevel = level;
    level->SetEventHandler("on_level_stop", returnToMapHandler);
    cGamePanel* panel = GamePanel();
    if (panel != nullptr)
    {
        panel->Show();
        panel->levelInfo = info;
    }
    {
        // Started once, when it is in the scene; a level started before it
        // is attached would run its script's start twice.
        cScopedLock lock(objects->sceneLock);
        objects->QueueAttach(level, objects->camera, MakeDelegate(this, &cGame::StartAttachedLevel));
    }
    const std::string next = std::exchange(deferredLevel, std::string());
    if (!next.empty())
    {
        // Levels whose loading keeps asking for another end somewhere.
        constexpr int kMostRedirects = 8;
        if (levelRedirects >= kMostRedirects)
        {
            LOGF(2, "game: \"%s\" asks for \"%s\" while loading, after %d such levels; it stays",
                 levelName.c_str(), next.c_str(), levelRedirects);
            return true;
        }
        ++levelRedirects;
        RunLevel(next);
        --levelRedirects;
    }
    return true;
}

void cGame::RetireLevel(cLevel* level)
{
    DropQueuedLevel(level);
    if (level->GetParent() == nullptr)
    {
        // Never attached: nothing walks it, nobody else owns it.
        delete level;
        return;
    }
    // The replacement may come from inside the level (its own button, its
    // script), in the middle of a walk over its subtree: it goes in the
    // next update's sweep, and until then it is neither drawn nor handed
    // input.
    object_steps::ShowNow(level, false);
    level->MarkForDelete();
}

void cGame::DropQueuedLevel(cLevel* level)
{
    cObjectManager* objects = cObjectManager::Instance();
    cScopedLock lock(objects->sceneLock);
    std::erase_if(objects->attachQueue, [level](const AttachEntry& entry) { return entry.child == level; });
}

int cGame::StartAttachedLevel(intptr_t level)
{
    // A level replaced before its attachment left the queue with its
    // deletion, so the level here is the current one.
    if (level != 0 && reinterpret_cast<cLevel*>(level) == attachingLevel)
    {
        attachingLevel = nullptr;
        if (currentLevel != nullptr && reinterpret_cast<cLevel*>(level) == currentLevel)
        {
            currentLevel->Start();
        }
    }
    return 0;
}

int cGame::OnReturnToMap(intptr_t)
{
    if (currentLevel != nullptr)
    {
        if (CurrentGameProfile != nullptr)
        {
            CurrentGameProfile->pendingLevel = currentLevel->GetName();
        }
        currentLevel->Hide();
    }
    if (cWorldMap* map = WorldMap())
    {
        map->Show();
    }
    SaveCurrentProfile();
    return 0;
}

int cGame::OnResearchClick(intptr_t)
{
    cQuestManager::Instance()->ClearHighlights();
    if (cResearchLab* lab = ResearchLab())
    {
        lab->Show();
    }
    if (cWorldMap* map = WorldMap())
    {
        map->Hide();
    }
    mapRefreshPending = true;
    return 0;
}

int cGame::OnIncreaseIncome(intptr_t)
{
    if (cWorldMap* map = WorldMap())
    {
        map->Refresh();
    }
    return 0;
}

int cGame::OnBuyHouse(intptr_t)
{
    CallMainScript("OnBuyHouse");
    return 0;
}

int cGame::OnTryHouse(intptr_t)
{
    CallMainScript("OnTryHouse");
    return 0;
}

void cGame::SetMainScript(const std::string& scriptName)
{
    ScriptResourceHandle script;
    script.Assign(scriptName);
    if (!script)
    {
        // Else the intro, the map's buttons and the quests' events would
        // only do nothing.
        LOGF(2, "game: no script \"%s\" (%s.lua in data/scripts); the game's events run no script",
             scriptName.c_str(), scriptName.c_str());
    }
    std::lock_guard<std::mutex> lock(mainScriptLock);
    mainScript = script;
}

bool cGame::CallMainScript(const std::string& functionName)
{
    ScriptResourceHandle script;
    {
        std::lock_guard<std::mutex> lock(mainScriptLock);
        script = mainScript;
    }
    if (!script || script->GetInterface() == nullptr)
    {
        return false;
    }
    script->GetInterface()->CallFunction(functionName);
    return true;
}

int cGame::OnProfileCreated(intptr_t name)
{
    const std::u16string* profileName = reinterpret_cast<const std::u16string*>(name);
    if (profileName == nullptr)
    {
        return 0;
    }
    cProfileManager::Instance()->Select(*profileName);
    cGameProfile* profile = CurrentGameProfile;
    cGameObject* form =
        editMessageBox != nullptr ? editMessageBox->childList->FindByPath("window_profile_small_q") : nullptr;
    if (profile != nullptr && form != nullptr)
    {
        cGameObject* male = form->childList->FindByPath("male");
        cGameObject* logo = form->childList->FindByPath("logo");
        if (male != nullptr)
        {
            profile->avatarMale = male->state.GetProperty("checked") == "true";
        }
        else
        {
            LOGF(2, "game: the name box has no \"male\"; the avatar stays as it was");
        }
        if (logo != nullptr)
        {
            profile->avatarLogo = ParseInt(logo->state.GetProperty("logo"));
        }
        else
        {
            LOGF(2, "game: the name box has no \"logo\"; the avatar stays as it was");
        }
    }
    ScriptResourceHandle script;
    script.Set("main");
    if (script && script->GetInterface() != nullptr)
    {
        script->GetInterface()->CallFunction("on_start");
    }
    return 0;
}

int cGame::OnAvatarMaleChanged(intptr_t)
{
    cGameObject* form =
        editMessageBox != nullptr ? editMessageBox->childList->FindByPath("window_profile_small_q") : nullptr;
    cGameObject* male = form != nullptr ? form->childList->FindChild("male") : nullptr;
    if (male != nullptr)
    {
        // The clips the main menu plays for the player's avatar.
        object_steps::PlayOnBoth(form,
                                 male->state.GetProperty("checked") == "true" ? "show_male" : "show_female");
    }
    return 0;
}

int cGame::ClearRowLogo(intptr_t row)
{
    cGameObject* rowWindow = reinterpret_cast<cGameObject*>(row);
    cGameObject* logo = rowWindow != nullptr ? rowWindow->childList->FindByPath("logo") : nullptr;
    object_steps::ShowNow(logo, false);
    return 0;
}

int cGame::OnChangeProfile(intptr_t menu)
{
    cGameObject* window = reinterpret_cast<cGameObject*>(menu);
    cGameProfile* profile = CurrentGameProfile;
    if (window == nullptr || profile == nullptr)
    {
        return 0;
    }
    if (profile->avatarMale != shownAvatarMale)
    {
        shownAvatarMale = profile->avatarMale;
        const char* clip = shownAvatarMale ? "show_male" : "show_female";
        object_steps::PlayOnBoth(window, clip);
    }
    if (cGameObject* logo = window->childList->FindByPath("logo"))
    {
        logo->state.SetProperty("logo", std::to_string(profile->avatarLogo));
    }
    else
    {
        LOGF(2, "game: the main menu has no \"logo\"");
    }
    if (cGameObject* nameText = window->childList->FindByPath("name"))
    {
        nameText->state.SetProperty("text", WideToUtf8(cProfileManager::Instance()->CurrentProfileName()));
    }
    else
    {
        LOGF(2, "game: the main menu has no \"name\"");
    }
    return 0;
}

int OnSystemCursorClick(intptr_t checkBox)
{
    cGameObject* box = reinterpret_cast<cGameObject*>(checkBox);
    if (box == nullptr)
    {
        return 0;
    }
    gSystemCursor = IsTrueString(box->state.GetProperty("checked"));
    cCursorManager::Instance()->UseSystemCursor(gSystemCursor);
    return 0;
}

int ConfirmQuit(intptr_t)
{
    const cTextManager* texts = cTextManager::Instance();
    ShowYesNoMessage(nullptr, texts->GetText("exit_title"), texts->GetText("quit_game"),
                     MakeDelegate(&QuitGame), SharedPointer<cDelegate>());
    return 0;
}

int SetTech(cScriptCall* call)
{
    std::string item;
    bool flag = false;
    call->GetString(1, item);
    call->GetBool(2, flag);
    if (CurrentGameProfile == nullptr)
    {
        return 0;
    }
    CurrentGameProfile->research[item] = flag;
    if (cWorldMap* map = WorldMap())
    {
        map->Refresh();
    }
    return 0;
}
