/*
 * Fills a screen object from a named scene resource and queues it for attachment by the object
 * manager. The two steps are separate calls, and when either cannot be done it is logged and the
 * object is left as it was.
 */
#include "engine/source/windows/screen_build/screen_build.h"

#include "engine/source/core/critical_section.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"

bool BuildFromNamedScene(cGameObject* object, const std::string& sceneName)
{
    SceneResourceHandle scene;
    scene.Assign(sceneName);
    const SceneNode* description = scene ? scene->FindDescription(sceneName) : nullptr;
    if (description == nullptr)
    {
        LOGF(2, "%s: no scene \"%s\"; it shows without children", object->GetName().c_str(),
             sceneName.c_str());
        return false;
    }
    object->BuildFromScene(*description);
    return true;
}

void QueueAttach(cGameObject* object, cGameObject* parent, const SharedPointer<cDelegate>& completion)
{
    if (!cObjectManager::IsAlive())
    {
        LOGF(2, "%s: no object manager to attach it to", object->GetName().c_str());
        return;
    }
    cObjectManager* manager = cObjectManager::Instance();
    // Held over both the read of the camera and the queueing, so the default parent is picked
    // under the same lock as the queue entry.
    cScopedLock lock(manager->sceneLock);
    manager->QueueAttach(object, parent != nullptr ? parent : manager->camera, completion);
}

bool SceneExists(const std::string& sceneName)
{
    return cSceneResource::Registry().Find(sceneName) != nullptr;
}
