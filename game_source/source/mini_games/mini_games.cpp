#include "game_source/source/mini_games/mini_games.h"

#include "game_source/source/dialog/dialog_manager.h"

cMiniGameWindow::cMiniGameWindow(const std::string& sceneName, const cScriptLink& script,
                                 const std::string& callback, cGameObject* parent)
    : cScriptWindow(sceneName, sceneName, script, callback, parent)
{
}

void cMiniGameWindow::Show()
{
    cScriptWindow::Show();
    cDialogManager::Instance()->SetBusy(true);
}

void cMiniGameWindow::ChangeState(int32_t newState)
{
    cScriptWindow::ChangeState(newState);
    if (newState != kClosed)
    {
        return;
    }
    if (busyUntilClosed)
    {
        cDialogManager::Instance()->SetBusy(false);
    }
    CallBack();
}

cIspyGame::cIspyGame(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
                     cGameObject* parent)
    : cIspyGame(sceneName, cScriptLink(script), callback, parent)
{
}

cIspyGame::cIspyGame(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
                     cGameObject* parent)
    : cMiniGameWindow(sceneName, script, callback, parent)
{
}

cCardGame::cCardGame(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
                     cGameObject* parent)
    : cCardGame(sceneName, cScriptLink(script), callback, parent)
{
}

cCardGame::cCardGame(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
                     cGameObject* parent)
    : cMiniGameWindow(sceneName, script, callback, parent)
{
    busyUntilClosed = false;
}

void cCardGame::Hide()
{
    cMiniGameWindow::Hide();
    cDialogManager::Instance()->SetBusy(false);
}
