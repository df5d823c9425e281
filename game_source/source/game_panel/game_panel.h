#pragma once

// The in-level panel "game_panel" with its in-game options window. The
// level's tools, pages and counters arrive with the game screens.

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/gui/window/window.h"
#include "game_source/source/level_info/level_info.h"

// "in_game_options", a child of the panel built from the scene of that name:
// its "window_options/main_menu" raises "on_main_menu", its
// "window_options/close" hides it.
class cInGameOptions : public cWindow
{
public:
    explicit cInGameOptions(cGameObject* parent);
    ~cInGameOptions() override;

    // "on_click" of "window_options/systemcursor".
    void BindSystemCursor(const SharedPointer<cDelegate>& handler);

private:
    int OnMainMenuClick(intptr_t);
    int OnCloseClick(intptr_t);
};

class cGamePanel : public cWindow
{
public:
    // Built from the scene "interface" and queued for attachment under the
    // default camera object; its "options" shows the in-game options.
    cGamePanel();
    ~cGamePanel() override;

    cInGameOptions* inGameOptions = nullptr;
    // The running level's record, copied in by the game object.
    LevelInfo levelInfo;

private:
    int OnOptionsClick(intptr_t);
};
