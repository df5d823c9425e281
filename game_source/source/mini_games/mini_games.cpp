#include "game_source/source/mini_games/mini_games.h"

#include "game_source/source/dialog/dialog_manager.h"

cMiniGameWindow::cMiniGameWindow(const std::string& sceneName, cScriptInterface* script,
                                 const std::string& callback, cGameObject* parent)
    : cMiniGameWindow(sceneName, cScriptLink(script), callback, parent)
{
}

cMiniGameWindow::cMiniGameWindow(const std::string& sceneName, const cScriptLink& script,
                                 const std::string& callback, cGameObject* parent)
    : cScriptWindow(sceneName, sceneName, script, callback, parent)
{
}

void cMiniGameWindow::ChangeState(int32_t newState)
{
    cScriptWindow::ChangeState(newState);
    if (newState != kClosed)
    {
        return;
    }
    if (BusyUntilClosed())
    {
        cDialogManager::Instance()->SetBusy(false);
    }
    CallBack();
}

void cCardGame::Hide()
{
    cMiniGameWindow::Hide();
    cDialogManager::Instance()->SetBusy(false);
}
