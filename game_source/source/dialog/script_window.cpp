/*
 * Ties a script-opened window to the manager's busy mark and to its script: Show takes the mark,
 * HideAndCallBack returns it and calls back, and the destructor returns a mark still held.
 */
#include "game_source/source/dialog/script_window.h"

#include "engine/source/log/log.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/dialog/dialog_manager.h"

cScriptWindow::cScriptWindow(const std::string& objectName, const std::string& sceneName,
                             const cScriptLink& script, const std::string& callback, cGameObject* parent)
    : cModalWindow(objectName, parent, false), scriptLink(script), callbackName(callback)
{
    BuildFromNamedScene(this, sceneName);
    deleteWhenClosed = true;
}

cScriptWindow::~cScriptWindow()
{
    if (cDialogManager::IsAlive())
    {
        cDialogManager::Instance()->Forget(this);
        if (holdsBusy)
        {
            cDialogManager::Instance()->SetBusy(false);
        }
    }
}

void cScriptWindow::CallBack() const
{
    scriptLink.Call(callbackName);
}

void cScriptWindow::Show()
{
    cModalWindow::Show();
    cDialogManager::Instance()->SetBusy(true);
    holdsBusy = true;
}

void cScriptWindow::ReleaseBusy()
{
    cDialogManager::Instance()->SetBusy(false);
    holdsBusy = false;
}

void cScriptWindow::HideAndCallBack()
{
    if (!IsOpen())
    {
        return;
    }
    cModalWindow::Hide();
    // Released before the callback, which may open the next window: its Show sets busy, and a
    // release afterwards would clear that.
    ReleaseBusy();
    CallBack();
}
