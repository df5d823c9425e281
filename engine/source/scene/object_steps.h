#pragma once

// Small steps on scene objects that windows, menus and buildings take over
// and over; each does nothing on a missing object.
//
// Showing comes in two kinds. The scene's own rule, used when it builds
// objects and opens windows, holds a newly shown object back until its first
// update: neither drawn nor clicked before its animators and children have
// run once. ShowAtFirstUpdate follows that rule; ShowNow is for an object
// that must be on screen, and take input, in this very frame. Hiding is the
// same for both.

#include <string>

#include "engine/source/scene/animators.h"
#include "engine/source/scene/game_object.h"

namespace object_steps
{

// Shows or hides the object at once.
inline void ShowNow(cGameObject* object, bool shown = true)
{
    if (object != nullptr)
    {
        object->state.visible = shown;
        object->state.waitingForFirstUpdate = false;
    }
}

// Shows or hides the object by the scene's rule: one that was not on screen
// waits for its first update; one already shown stays as it is.
inline void ShowAtFirstUpdate(cGameObject* object, bool shown = true)
{
    if (object == nullptr)
    {
        return;
    }
    if (!shown)
    {
        ShowNow(object, false);
        return;
    }
    if (!object->state.visible && !object->state.effectivelyVisible)
    {
        object->state.waitingForFirstUpdate = true;
    }
    object->state.visible = true;
}

// The clip on the object's model and motion animators, so model clips and
// motion clips of one name run together.
inline void PlayOnBoth(cGameObject* object, const std::string& clip)
{
    if (object != nullptr)
    {
        object->modelAnimator->Play(clip);
        object->motionAnimator->Play(clip);
    }
}

// The clip held where it stands on both animators, where it is the current
// one: the model paused, the motion stopped, until it is played again.
inline void HoldOnBoth(cGameObject* object, const std::string& clip)
{
    if (object != nullptr)
    {
        object->modelAnimator->PauseIfCurrent(clip);
        object->motionAnimator->StopIfCurrent(clip);
    }
}

// The clip on both animators, held at its first frame.
inline void HoldFirstFrameOnBoth(cGameObject* object, const std::string& clip)
{
    PlayOnBoth(object, clip);
    HoldOnBoth(object, clip);
}

// Whether either animator plays the clip (none: false).
inline bool PlaysOnEither(const cGameObject* object, const std::string& clip)
{
    return object != nullptr &&
           (object->modelAnimator->IsPlaying(clip) || object->motionAnimator->IsPlaying(clip));
}

} // namespace object_steps
