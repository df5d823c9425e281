#pragma once

// The message window of the level script's `display_dlg`: a modal window
// built from the named scene as a child of the level, closed by its
// "back/close" button. While it is open the level stands still; its close
// calls the script back and lets the level run again.

#include <string>

#include "game_source/source/dialog/script_window.h"

class cLevel;

class cMessageDialog : public cScriptWindow
{
public:
    // The scene must exist (the level checks before it makes one).
    cMessageDialog(const std::string& sceneName, const std::string& callback, cLevel* owner);
    // Leaves the level's list of open dialogs.
    ~cMessageDialog() override;

    // "on_click" of "back/close".
    int OnClose(intptr_t);

    cLevel* level;
};
