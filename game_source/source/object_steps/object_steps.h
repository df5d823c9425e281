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

// Shows or hides an object (none: nothing) as the scene rules want it: one
// shown that was never seen waits for its first update, so that it is not
// drawn before its place is known.
inline void ShowAtFirstUpdate(cGameObject* object, bool shown)
{
    if (object == nullptr)
    {
        return;
    }
    if (!shown)
    {
        object->state.visible = false;
        object->state.waitingForFirstUpdate = false;
        return;
    }
    if (!object->state.visible && !object->state.effectivelyVisible)
    {
        object->state.waitingForFirstUpdate = true;
    }
    object->state.visible = true;
}

// The object's "text" property (none: nothing).
inline void SetText(cGameObject* object, const std::string& text)
{
    if (object != nullptr)
    {
        object->state.SetProperty("text", text);
    }
}

// A time as "mm:ss" on the text object (none: nothing), shown at its first
// update; hidden for an hour and more and for a value that is not a number.
// A time below 0 reads "00:00".
inline void SetTimeText(cGameObject* object, float seconds)
{
    constexpr float kHiddenTime = 3600.0f;
    if (object == nullptr)
    {
        return;
    }
    if (!(seconds < kHiddenTime))
    {
        ShowAtFirstUpdate(object, false);
        return;
    }
    const int whole = seconds > 0.0f ? static_cast<int>(seconds) : 0;
    const int minutes = whole / 60;
    const int rest = whole % 60;
    std::string text = "00:00";
    text[0] = static_cast<char>('0' + minutes / 10);
    text[1] = static_cast<char>('0' + minutes % 10);
    text[3] = static_cast<char>('0' + rest / 10);
    text[4] = static_cast<char>('0' + rest % 10);
    SetText(object, text);
    ShowAtFirstUpdate(object, true);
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
