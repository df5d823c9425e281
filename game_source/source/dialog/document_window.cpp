/*
 * Ends a modal scene through Hide, whether the click lands beside "back" or on "back/ok", so both
 * ways call the script back.
 */
#include "game_source/source/dialog/document_window.h"

#include "engine/source/core/delegate.h"
#include "engine/source/input/input_manager.h"

cDocumentWindow::cDocumentWindow(const std::string& sceneName, const cScriptLink& script,
                                 const std::string& callback, cGameObject* parent)
    : cScriptWindow(sceneName, sceneName, script, callback, parent)
{
    back = childList->FindChild("back");
    BindChildEvent("back/ok", "on_click", MakeDelegate(this, &cDocumentWindow::OnOk));
}

cDocumentWindow::~cDocumentWindow() = default;

bool cDocumentWindow::HandleInput()
{
    // Without a "back" child every left click closes the window. Hide may be reached again through
    // OnOk; HideAndCallBack ignores the second call because the window is no longer open.
    if (cInputManager::IsAlive() && cInputManager::Instance()->mouseButtons.WentDown(0))
    {
        // The shape of "back" itself, not of what lies on it.
        if (back == nullptr || !back->NodeHitTest(back->GetMouseRay()))
        {
            Hide();
        }
    }
    return cScriptWindow::HandleInput();
}

void cDocumentWindow::Hide()
{
    HideAndCallBack();
}

int cDocumentWindow::OnOk(intptr_t)
{
    Hide();
    return 0;
}
