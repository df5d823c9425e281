#pragma once

// Small steps on scene objects that only the game's windows and buildings
// take; each does nothing on a missing object where it says so. Showing and
// playing on both animators are the engine's object_steps, included here.

#include <string>

#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/scene/object_steps.h"

namespace game_objects
{

// The object's "text" property (none: nothing).
inline void SetText(cGameObject* object, const std::string& text)
{
    if (object != nullptr)
    {
        object->state.SetProperty("text", text);
    }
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
