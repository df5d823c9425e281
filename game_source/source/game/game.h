#pragma once

// The game's application handler: the one object the main loop drives. It
// advances every manager once per frame in a fixed order, draws the frame
// and moves the player between the main menu, the world map, the research
// lab and a level.

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/directx/overlay/fps_overlay.h"
#include "engine/source/script/resource_script.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/game_flow/game_flow.h"

class cGameLoader;
class cLogoScreen;
class cLevel;
class cScriptCall;
class cWindow;

// The screens it moves between publish themselves (GamePanel(), WorldMap(),
// ...), built by the loader on its thread; it is theirs through cGameFlow.
class cGame : public cApplicationHandler, public cGameFlow
{
public:
    cGame();
    // Leaves the windows, the level and the loader to the scene tree.
    ~cGame() override;
    cGame(const cGame&) = delete;
    cGame& operator=(const cGame&) = delete;

    bool IsDeviceReady() override;
    bool Update(float dt) override;
    void OnInactive() override;
    void Render() override;

    // "game_config": texts, mirror flag, store settings, fonts, cursors.
    void ReadGameConfig();

    // Handlers, bound as delegates on the game object; the argument is the
    // object that raised the event unless noted.
    int OnGame(intptr_t);
    int OnMainMenu(intptr_t);
    // The object whose name is the level's name.
    int OnLevelRun(intptr_t object);
    // Starts the level of that name (a scene of that name must exist) with
    // the in-level panel; the level starts once it is attached. False when
    // there is no such scene. The script function "load_level" uses it too.
    bool RunLevel(const std::string& levelName) override;
    int OnReturnToMap(intptr_t);
    int OnResearchClick(intptr_t);
    int OnIncreaseIncome(intptr_t);
    int OnBuyHouse(intptr_t);
    int OnTryHouse(intptr_t);
    // A pointer to the new profile's name (const std::u16string*).
    int OnProfileCreated(intptr_t name);
    // A profile-list row window.
    int ClearRowLogo(intptr_t row);
    // The main menu window.
    int OnChangeProfile(intptr_t menu);
    // The name box's avatar tick: its sign beside the picture follows it.
    int OnAvatarMaleChanged(intptr_t checkBox);

    // The script resource "main" the screens call into. The loader sets it
    // on its thread while the main thread may call through it.
    void SetMainScript(const std::string& scriptName);
    // Calls the global function of the main script without arguments;
    // false when there is no main script yet.
    bool CallMainScript(const std::string& functionName) override;
    bool InMainMenu() const override { return inMainMenu; }
    bool MapShown() const override;
    cWindow* TransitionOverlay() const override { return effect; }

    cFpsOverlay frameRate;
    bool showFrameRate = false;
    bool mapRefreshPending = false;
    bool shownAvatarMale = false;
    // Installed as every level's "on_level_stop".
    SharedPointer<cDelegate> returnToMapHandler;
    cLevel* currentLevel = nullptr;
    // The current level while it waits in the attach queue.
    cLevel* attachingLevel = nullptr;
    // A level is being built (its script's "OnLoading" runs); a level asked
    // for meanwhile is built after it, in its place.
    bool buildingLevel = false;
    std::string deferredLevel;
    int levelRedirects = 0;
    bool inMainMenu = false;
    // Null once the loading screen has gone.
    cGameLoader* loader = nullptr;

private:
    // `firstLogo`: the logo already shown, which heads the loader's chain.
    void StartLoader(cLogoScreen* firstLogo);
    // Shows what the scene holds so far (the first logo) at once.
    void PresentFirstFrame();
    // The attach queue's completion of a level.
    int StartAttachedLevel(intptr_t level);
    // Takes a level that still waits for its attachment out of the queue.
    void DropQueuedLevel(cLevel* level);
    // A level replaced by another: out of the queue, then deleted at once
    // when it was never attached, else hidden and marked for deletion.
    void RetireLevel(cLevel* level);
    // The options' system-cursor check box follows the setting.
    void SyncSystemCursorCheckBox(cWindow* menu);
    // The running research's clock (the map refreshed when it ends), and
    // the map's refresh once the lab has gone.
    void UpdateResearch(float dt);
    // The cheat mode's keys: F1 the frame rate, F9 wealth, F7 research points.
    void HandleCheatKeys();

    // The loading screen's "on_delete".
    int OnLoaderGone(intptr_t);
    // The first frame is logged, as the end of loading is.
    bool firstFrameLogged = false;
    // The transition overlay "effect", built from the scene "shadow".
    cWindow* effect = nullptr;
    std::mutex mainScriptLock;
    ScriptResourceHandle mainScript;
};

// Bound to the setting "system_cursor" by the loader.
extern bool gSystemCursor;

// "on_click" of the options windows' "window_options/systemcursor".
int OnSystemCursorClick(intptr_t checkBox);
// The close handler once loading is done: asks before quitting.
int ConfirmQuit(intptr_t);
// The script function "set_tech" (item name, flag).
int SetTech(cScriptCall* call);
