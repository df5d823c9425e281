#include "game_source/source/dialog/script_window.h"

#include "engine/source/log/log.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "game_source/source/dialog/dialog_manager.h"

bool BuildFromSceneNamed(cGameObject& object, const std::string& sceneName)
{
    SceneResourceHandle scene;
    scene.Assign(sceneName);
    const SceneNode* description = scene ? scene->FindDescription(sceneName) : nullptr;
    if (description == nullptr)
    {
        LOGF(1, "window [%s]: no scene \"%s\"; it shows without children\n", object.GetName().c_str(),
             sceneName.c_str());
        return false;
    }
    object.BuildFromScene(*description);
    return true;
}

cScriptWindow::cScriptWindow(const std::string& objectName, const std::string& sceneName, const cScriptLink& script,
                             const std::string& callback, cGameObject* parent)
    : cModalWindow(objectName, parent, false), scriptLink(script), callbackName(callback)
{
    BuildFromSceneNamed(*this, sceneName);
    deleteWhenClosed = true;
}

cScriptWindow::~cScriptWindow()
{
    if (cDialogManager::IsAlive())
    {
        cDialogManager::Instance()->Forget(this);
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
}

void cScriptWindow::HideAndCallBack()
{
    if (!IsOpen())
    {
        return;
    }
    cModalWindow::Hide();
    cDialogManager::Instance()->SetBusy(false);
    CallBack();
}
