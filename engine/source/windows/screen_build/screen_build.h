#pragma once

// What every game screen does while it is built: fill itself from its scene
// and hand itself to the object manager's attach queue, from any thread.

#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"

class cGameObject;

// False (logged) when there is no scene of that name; the object then stays
// without children.
bool BuildFromNamedScene(cGameObject* object, const std::string& sceneName);
// Under the parent, or the object manager's default camera object when the
// parent is null, at the next update.
void QueueAttach(cGameObject* object, cGameObject* parent,
                 const SharedPointer<cDelegate>& completion = SharedPointer<cDelegate>());
// True when a scene resource of that name is registered.
bool SceneExists(const std::string& sceneName);
