/*
 * Builds a window's children from a scene resource and queues the window under the object
 * manager's camera, as two separate calls that log and change nothing when the resource or the
 * manager is absent.
 */
#include "engine/source/windows/window_scene/window_scene.h"

#include "engine/source/core/critical_section.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"

bool BuildWindowScene(cGameObject* window, const char* sceneName)
{
    // Stays in scope until BuildFromScene returns, since description was obtained through this
    // handle.
    SceneResourceHandle scene;
    scene.Set(sceneName);
    const SceneNode* description = scene ? scene->FindDescription(sceneName) : nullptr;
    if (description == nullptr)
    {
        LOGF(2, "%s: no scene \"%s\"; it shows without children", window->GetName().c_str(), sceneName);
        return false;
    }
    window->BuildFromScene(*description);
    return true;
}

void QueueUnderCamera(cGameObject* window)
{
    if (!cObjectManager::IsAlive())
    {
        LOGF(2, "%s: no object manager to attach it to", window->GetName().c_str());
        return;
    }
    cObjectManager* manager = cObjectManager::Instance();
    cScopedLock lock(manager->sceneLock);
    manager->QueueAttach(window, manager->camera, SharedPointer<cDelegate>());
}
