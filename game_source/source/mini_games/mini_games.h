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
    cMiniGameWindow(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
                    cGameObject* parent);

    void Show() override;
    void ChangeState(int32_t newState) override;

protected:
    // When the busy flag drops: on reaching closed, or already on hide.
    bool busyUntilClosed = true;
};

class cIspyGame : public cMiniGameWindow
{
public:
    cIspyGame(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
              cGameObject* parent);
    cIspyGame(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
              cGameObject* parent);
};

class cCardGame : public cMiniGameWindow
{
public:
    cCardGame(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
              cGameObject* parent);
    cCardGame(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
              cGameObject* parent);

    void Hide() override;
};
