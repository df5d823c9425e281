#pragma once

// What the windows a script opens through the dialog manager share: a
// modal window built from the scene of a name that keeps the manager busy
// while shown, the script to call back when it is done, deletion once it
// has closed (every call opens a new one), and leaving the manager's list
// of open windows when deleted.

#include <string>

#include "engine/source/gui/window/window.h"
#include "game_source/source/dialog/script_link.h"

class cScriptWindow : public cModalWindow
{
public:
    cScriptWindow(const std::string& objectName, const std::string& sceneName, const cScriptLink& script,
                  const std::string& callback, cGameObject* parent);
    ~cScriptWindow() override;

    // Modal show; the dialog manager is busy. A window deleted while it
    // still holds that mark (its level replaced under it) takes it along.
    void Show() override;

    const std::string& GetCallback() const { return callbackName; }

protected:
    // Appearing or working: a hide from here starts the disappear.
    bool IsOpen() const { return GetState() == kAppearing || GetState() == kWorking; }
    // The callback on the script that opened the window, when it still runs.
    void CallBack() const;
    // For windows that are done once they hide: a shown window starts its
    // disappear, the manager is no longer busy, and the script is called
    // back, once.
    void HideAndCallBack();
    // The dialog manager is no longer busy on this window's account.
    void ReleaseBusy();

private:
    cScriptLink scriptLink;
    std::string callbackName;
    bool holdsBusy = false;
};
