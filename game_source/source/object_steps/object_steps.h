#pragma once

// Small steps on scene objects that only the game's windows and buildings
// take; each does nothing on a missing object where it says so. Showing and
// playing on both animators are the engine's object_steps, included here.

#include <string>

#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"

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
        object_steps::ShowAtFirstUpdate(object, false);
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
    object_steps::ShowAtFirstUpdate(object, true);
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

// The place of a window in front of the level's objects.
inline Matrix4 InFrontOfTheLevel()
{
    Matrix4 inFront;
    inFront.SetTranslation(Vector3(0.0f, 0.0f, kModalWindowDepth));
    return inFront;
}

// The Yes/No box, with the texts of those ids, is the front end's too:
// moved in front of the level's objects when a window over a level asks it
// (nothing on the other screens is nearer).
inline void AskInFrontOfTheLevel(const char* titleId, const char* textId,
                                 const SharedPointer<cDelegate>& onYes, const SharedPointer<cDelegate>& onNo)
{
    cYesNoMessageBox* box = yesNoMessageBox.Get();
    if (box != nullptr && !box->IsShown())
    {
        box->transform.SetLocalMatrix(InFrontOfTheLevel());
    }
    const bool texts = cTextManager::IsAlive();
    ShowYesNoBox(texts ? cTextManager::Instance()->GetText(titleId) : std::u16string(),
                 texts ? cTextManager::Instance()->GetText(textId) : std::u16string(), onYes, onNo);
}

} // namespace game_objects
