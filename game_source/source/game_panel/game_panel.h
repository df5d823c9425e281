#pragma once

// The in-level panel "game_panel" with its in-game options window. The
// level's tools, pages and counters arrive with the game screens.

#include <cstdint>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/gui/window/window.h"
#include "game_source/source/level_info/level_info.h"

// "in_game_options", a child of the panel built from the scene of that name:
// its "window_options/main_menu" raises "on_main_menu", "restart" raises
// "on_restart", "map" raises "on_map", its "window_options/close" hides it.
class cInGameOptions : public cWindow
{
public:
    explicit cInGameOptions(cGameObject* parent);
    ~cInGameOptions() override;

    // "on_click" of "window_options/systemcursor".
    void BindSystemCursor(const SharedPointer<cDelegate>& handler);

private:
    int OnMainMenuClick(intptr_t);
    int OnRestartClick(intptr_t);
    int OnMapClick(intptr_t);
    int OnCloseClick(intptr_t);
};

// What the level reads and writes of the status display until it is built:
// the medal times, the tourist counts and the income per cycle.
class cStatusPanel
{
public:
    // The level money changes by the amount.
    void ChangeMoney(int32_t amount, bool silent);
    void SetMoney(int32_t) {}
    void SetMaterials(int32_t) {}
    void SetWorkers(int32_t, int32_t) {}
    void SetBags(int32_t) {}
    void ShowIncome() {}
    void RefreshCounters() {}
    void Reset()
    {
        tourists = 0;
        rating = 0;
        incomePerCycle = 0;
    }
    // 1 gold, 2 silver, 3 bronze, 0 none, by the profile's level time.
    int GetMedal() const;

    cGameObject* levelObject = nullptr;
    float goldTime = 0.0f;
    float silverTime = 0.0f;
    float bronzeTime = 0.0f;
    bool refreshPending = false;
    int32_t incomePerCycle = 0;
    int32_t tourists = 0;
    int32_t rating = 0;
};

// The goals window until it is built: opened by the level, it calls its
// close callback when it closes.
class cGoalsWindow
{
public:
    void Open() {}
    bool AllGoalsComplete() const { return forceComplete; }

    SharedPointer<cDelegate> closeCallback;
    bool closePending = false;
    bool forceComplete = false;
};

class cGamePanel : public cWindow
{
public:
    // Built from the scene "interface" and queued for attachment under the
    // default camera object; its "options" shows the in-game options.
    cGamePanel();
    ~cGamePanel() override;

    // True while the level must stand still: frozen, a level dialog, the
    // options or the effect layer shown.
    bool IsInputBlocked() const;
    void SelectPage(int32_t, bool) {}
    void StartLevel() { status.Reset(); }
    void RefreshPageButtons() {}
    void SetIncomePaused(bool paused) { dialogPause = paused; }

    cInGameOptions* inGameOptions = nullptr;
    cStatusPanel status;
    cGoalsWindow goals;
    // The running level's record, copied in by the game object.
    LevelInfo levelInfo;
    bool dialogPause = false;
    // The level waits for the player's first action.
    bool frozen = false;

private:
    int OnOptionsClick(intptr_t);
};
