#pragma once

// Small steps on scene objects that many of the game's windows and
// buildings take; each does nothing on a missing object where it says so.

#include <string>

#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"
#include "engine/source/scene/animators.h"
#include "engine/source/scene/game_object.h"

namespace game_objects
{

// Shows or hides an object (none: nothing), at once: a shown object does not
// wait for its first update.
inline void SetShown(cGameObject* object, bool shown)
{
    if (object != nullptr)
    {
        object->state.visible = shown;
        object->state.waitingForFirstUpdate = false;
    }
}

// The object's "text" property (none: nothing).
inline void SetText(cGameObject* object, const std::string& text)
{
    if (object != nullptr)
    {
        object->state.SetProperty("text", text);
    }
}

// A clip on the object's model and motion animators (none: nothing).
inline void PlayOnBoth(cGameObject* object, const std::string& clip)
{
    if (object != nullptr)
    {
        object->modelAnimator->Play(clip);
        object->motionAnimator->Play(clip);
    }
}

// Whether either animator plays the clip (none: false).
inline bool PlaysOnEither(const cGameObject* object, const std::string& clip)
{
    return object != nullptr && (object->modelAnimator->IsPlaying(clip) || object->motionAnimator->IsPlaying(clip));
}

// The depth of the modal windows over a level (results, goals): in front
// of every level object, the buildings' hover popups and the rescue
// helicopter, which the depth test would otherwise draw over them.
inline constexpr float kModalWindowDepth = -1500.0f;

// The matrix moved to the translation, its rotation and scale kept (the
// matrix's own SetTranslation starts again from the identity).
inline void SetTranslationKeepingTurn(Matrix4& matrix, const Vector3& translation)
{
    matrix._41 = translation.x;
    matrix._42 = translation.y;
    matrix._43 = translation.z;
}

} // namespace game_objects
