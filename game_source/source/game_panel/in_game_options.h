#pragma once

// The pause menu of a running level, "in_game_options": restart, back to
// the world map and to the main menu (both after a Yes/No question), the
// front end's options window, close. It only raises events; the level and
// the game object carry the choice out.

#include <cstdint>
#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/gui/window/window.h"

class cOptionsMenu;

class cInGameOptions : public cModalWindow
{
public:
    // Built from the scene "in_game_options" with the options window
    // "options" of its own. Events: "on_restart" (with the restart button),
    // "on_map" and "on_main_menu" (with this window), each after
    // "on_leave" (with this window), which the quests answer.
    cInGameOptions(const std::string& objectName, cGameObject* parent);
    ~cInGameOptions() override;

    // Also shows the system cursor setting on the options window's box.
    void Show() override;

    // "on_click" of the options window's "window_options/systemcursor".
    void BindSystemCursor(const SharedPointer<cDelegate>& handler);

    int OnRestartClick(intptr_t button);
    // Called by "map" itself, it asks; called by anything else (the
    // question's Yes), it carries the choice out.
    int OnMapClick(intptr_t caller);
    int OnMainMenuClick(intptr_t caller);
    int OnOptionsClick(intptr_t);
    int OnCloseClick(intptr_t);

    cOptionsMenu* optionsMenu = nullptr;

private:
    cGameObject* mapButton = nullptr;
    cGameObject* mainMenuButton = nullptr;
    SharedPointer<cDelegate> mapHandler;
    SharedPointer<cDelegate> mainMenuHandler;
};
