#pragma once

// "focus_group": moves a focus among its children with the arrow keys or
// the mouse movement (previous and next in child order, or, with free
// control, towards the nearest child in a direction), plays "normal",
// "focused" and "pushed" on them, and clicks the focused child with Enter.
// A child whose "not_focused" property is "true" is never focused.

#include <cstdint>
#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/scene/game_object.h"

class cFocusGroup : public cGameObject
{
public:
    // Directional move codes under the GUI camera (x right, y up).
    static constexpr int kLeft = 0;
    static constexpr int kUp = 1;
    static constexpr int kDown = 2;
    static constexpr int kRight = 3;
    static constexpr float kRepeatSeconds = 0.5f;
    static constexpr float kDefaultMaxDistance = 40.0f;

    cFocusGroup(const std::string& objectName, cGameObject* parent);

    // "normal" on the whole group, then the child named by "focus".
    void OnCreated() override;
    // Navigation and Enter; never blocks.
    bool HandleInput() override;
    const char* GetTypeName() const override;
    ~cFocusGroup() override;
    // The repeat timer runs down.
    void Update(float dt) override;

    // Fails for null, for an object that is not a child and for a child
    // that is not focusable. Focusing the focused child again replays its
    // "normal" and "focused" and raises "on_set_focus" again.
    bool SetFocus(cGameObject* child);
    bool FocusNext();
    bool FocusPrevious();
    // The nearest focusable child in that direction, closer than the
    // maximum distance; with nothing focused, Next.
    bool MoveFocus(int direction);

    // Null once the focused child has left the group (deleted or moved).
    cGameObject* GetFocused();
    static bool IsFocusable(cGameObject* child);

    float repeatTimer = 0.0f;
    SharedPointer<cDelegate>& onSetFocus;
    std::string focusName;
    bool loop = false;
    bool vertical = true;
    bool freeControl = false;
    float maxDistance = kDefaultMaxDistance;

private:
    // Tries the children in [first, last) in the step's direction.
    bool FocusFirstFrom(size_t first, bool forwards);
    int SetFocusText(intptr_t value);

    // Only read through GetFocused, which drops it once it is no longer
    // among the children.
    cGameObject* focused = nullptr;
    // The child list's change count when the focused child was last seen
    // in it.
    uint32_t checkedChanges = 0;
};
