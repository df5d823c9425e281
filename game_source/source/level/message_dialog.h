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

    // Shows the window now; while the in-level options stand in front of
    // the level (which then stands still, its windows with it) it waits and
    // shows once they have gone, so neither window locks the other.
    void Open();
    bool IsWaiting() const { return waiting; }

    // "on_click" of "back/close".
    int OnClose(intptr_t);

    cLevel* level;

private:
    bool waiting = false;
};

// The level's frame, once the options have gone: each waiting window shows.
void OpenWaitingDialogs(const cLevel& level);
