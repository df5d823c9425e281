#pragma once

// Stand-ins for the hidden-object and the card mini-game until their
// screens arrive: a modal window built from the named scene that keeps the
// dialog manager busy while shown and calls the script back by name once
// it has closed.

#include <string>

#include "game_source/source/dialog/script_window.h"

class cScriptInterface;

class cMiniGameWindow : public cScriptWindow
{
public:
    cMiniGameWindow(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
                    cGameObject* parent);
    cMiniGameWindow(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
                    cGameObject* parent);

    void ChangeState(int32_t newState) override;

protected:
    // Whether the busy flag stays up until the window has closed, or drops
    // already when it starts to hide.
    virtual bool BusyUntilClosed() const { return true; }
};

class cIspyGame : public cMiniGameWindow
{
public:
    using cMiniGameWindow::cMiniGameWindow;
};

class cCardGame : public cMiniGameWindow
{
public:
    using cMiniGameWindow::cMiniGameWindow;

    void Hide() override;

protected:
    bool BusyUntilClosed() const override { return false; }
};
