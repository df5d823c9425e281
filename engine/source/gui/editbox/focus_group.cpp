/*
 * Turns key presses and mouse movement into a change of one focused child. The input step picks a
 * child by order or by position, and each way ends in SetFocus, which plays the animations and
 * raises the event. The focused pointer is checked against the child list whenever that list has
 * changed, so it is read through GetFocused and not directly. A shared timer spaces out moves made
 * with the mouse, while key presses ignore it.
 */
#include "engine/source/gui/editbox/focus_group.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/input/key_codes.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/scene/object_steps.h"

namespace
{

using object_steps::PlayOnBoth;

// The destructor unbinds by this list, so a property bound in the constructor needs its name here
// as well.
const char* const kFocusProperties[] = {"focus", "loop", "vertical", "free_control", "max_dist"};

// The world box, refreshed when the transform flags it.
const BoundingBox& WorldBox(cGameObject* object)
{
    // The bounds are brought up to date only when asked for, so reading worldBounds directly could
    // give an old place.
    if (object->transform.boundsDirty)
    {
        object->transform.UpdateBounds();
    }
    return object->transform.worldBounds;
}

bool IsEmpty(const BoundingBox& box)
{
    // Inverted on either axis is enough; depth is not looked at.
    return box.min.x > box.max.x || box.min.y > box.max.y;
}

// Where the candidate lies seen from the focused box.
int DirectionTowards(const BoundingBox& from, const BoundingBox& to)
{
    // This is the focused centre minus the candidate's: x spans 0 to 10 and 20 to 30 give ((0 -
    // 20) + (10 - 30)) * 0.5 = -20, so the candidate lies to the right.
    const float dx = ((from.min.x - to.min.x) + (from.max.x - to.max.x)) * 0.5f;
    const float dy = ((from.min.y - to.min.y) + (from.max.y - to.max.y)) * 0.5f;
    // The longer axis decides and a tie goes to the vertical one, so each candidate belongs to
    // exactly one direction.
    if (std::fabs(dy) < std::fabs(dx))
    {
        return dx > 0.0f ? cFocusGroup::kLeft : cFocusGroup::kRight;
    }
    return dy > 0.0f ? cFocusGroup::kDown : cFocusGroup::kUp;
}

size_t PositionOf(const std::vector<cGameObject*>& children, const cGameObject* child)
{
    for (size_t position = 0; position < children.size(); ++position)
    {
        if (children[position] == child)
        {
            return position;
        }
    }
    // The list size stands for "not found".
    return children.size();
}

} // namespace

cFocusGroup::cFocusGroup(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), onSetFocus(events["on_set_focus"])
{
    cPropertyTable& table = state.properties;
    table.BindStringDelegates("focus", SharedPointer<cDelegate>(),
                              MakeDelegate(this, &cFocusGroup::SetFocusText));
    table.BindBool("loop", &loop);
    table.BindBool("vertical", &vertical);
    table.BindBool("free_control", &freeControl);
    table.BindFloat("max_dist", &maxDistance);
}

cFocusGroup::~cFocusGroup()
{
    for (const char* bound : kFocusProperties)
    {
        state.properties.Unbind(bound);
    }
}

const char* cFocusGroup::GetTypeName() const
{
    return "focus_group";
}

bool cFocusGroup::IsFocusable(cGameObject* child)
{
    // Only the exact text "true" excludes a child.
    return child->state.GetProperty("not_focused") != "true";
}

cGameObject* cFocusGroup::GetFocused()
{
    // The scan runs only after the child list's change count has moved, so most calls cost one
    // comparison.
    if (focused != nullptr && !childList->IsUnchangedSince(checkedChanges))
    {
        // Only compared, never followed: the child may be gone.
        bool present = false;
        for (const cGameObject* child : GetChildren())
        {
            present = present || child == focused;
        }
        if (!present)
        {
            focused = nullptr;
        }
        checkedChanges = childList->ChangeCount();
    }
    return focused;
}

bool cFocusGroup::SetFocus(cGameObject* child)
{
    // Null has to be ruled out first, since the other two tests follow the pointer.
    if (child == nullptr || child->GetParent() != this || !IsFocusable(child))
    {
        return false;
    }
    // Going through GetFocused keeps "normal" from being played on a child that has already left
    // the group.
    if (cGameObject* previous = GetFocused())
    {
        PlayOnBoth(previous, "normal");
    }
    // Stored before the event is raised, so a handler that asks for the focus gets the new child.
    focused = child;
    // The child was just seen to belong to this group, so the next GetFocused needs no scan unless
    // the list changes.
    checkedChanges = childList->ChangeCount();
    PlayOnBoth(child, "focused");
    RaiseEvent(onSetFocus, child);
    return true;
}

bool cFocusGroup::FocusFirstFrom(size_t first, bool forwards)
{
    // Each attempt that fails runs no handler, so the list stays as it is
    // until one succeeds, and then the walk ends.
    const std::vector<cGameObject*>& children = GetChildren();
    if (forwards)
    {
        // Going forwards, the first position is itself tried.
        for (size_t position = first; position < children.size(); ++position)
        {
            if (SetFocus(children[position]))
            {
                return true;
            }
        }
        return false;
    }
    // Going backwards, the first position is left out: 3 tries 2, 1 and 0. Comparing before the
    // decrement lets the unsigned counter stop at 0 without wrapping inside the loop.
    for (size_t position = std::min(first, children.size()); position-- > 0;)
    {
        if (SetFocus(children[position]))
        {
            return true;
        }
    }
    return false;
}

bool cFocusGroup::FocusNext()
{
    if (cGameObject* current = GetFocused())
    {
        // The search starts one past the focused child; from the last child nothing is left to try
        // and it fails.
        if (FocusFirstFrom(PositionOf(GetChildren(), current) + 1, true))
        {
            return true;
        }
        if (!loop)
        {
            return false;
        }
    }
    // Reached when nothing is focused or when looping. A loop may come round to the focused child
    // itself and focus it again.
    return FocusFirstFrom(0, true);
}

bool cFocusGroup::FocusPrevious()
{
    if (cGameObject* current = GetFocused())
    {
        if (FocusFirstFrom(PositionOf(GetChildren(), current), false))
        {
            return true;
        }
        if (!loop)
        {
            return false;
        }
    }
    // The size as an excluded start makes the last child the first one tried.
    return FocusFirstFrom(GetChildren().size(), false);
}

bool cFocusGroup::MoveFocus(int direction)
{
    cGameObject* current = GetFocused();
    if (current == nullptr)
    {
        // The result is true even when no child could take the focus, so the caller does not try a
        // second direction.
        FocusNext();
        return true;
    }
    const BoundingBox from = WorldBox(current);
    if (IsEmpty(from))
    {
        return false;
    }
    const Vector3 centre = from.GetCenter();
    cGameObject* best = nullptr;
    float bestLength = 0.0f;
    for (cGameObject* child : GetChildren())
    {
        if (child == current || !IsFocusable(child))
        {
            continue;
        }
        // A child without a box of its own has no place to move towards.
        const BoundingBox& to = WorldBox(child);
        if (IsEmpty(to) || DirectionTowards(from, to) != direction)
        {
            continue;
        }
        const Vector3 other = to.GetCenter();
        const float length = std::hypot(centre.x - other.x, centre.y - other.y);
        // The strict comparison keeps the earlier child when two are equally near.
        if (best == nullptr || length < bestLength)
        {
            best = child;
            bestLength = length;
        }
    }
    // The distance runs between centres in x and y, and the limit itself is out: with a maximum of
    // 40, a child exactly 40 away is refused.
    if (best == nullptr || !(bestLength < maxDistance))
    {
        return false;
    }
    return SetFocus(best);
}

bool cFocusGroup::HandleInput()
{
    cInputManager* input = cInputManager::Instance();
    const KeyTable& keys = input->keyboard;
    const bool up = keys.WentDown(plat::kKeyUp);
    const bool down = keys.WentDown(plat::kKeyDown);
    const bool left = keys.WentDown(plat::kKeyLeft);
    const bool right = keys.WentDown(plat::kKeyRight);
    const float dx = input->mouseDelta.x;
    const float dy = input->mouseDelta.y;
    // Zero does not count as free, so mouse movement has no effect until an update has taken the
    // timer below it.
    const bool timerFree = repeatTimer < 0.0f;
    if (freeControl)
    {
        // Equal movement on both axes picks neither, so a still mouse moves nothing.
        const bool mostlyVertical = timerFree && std::fabs(dx) < std::fabs(dy);
        const bool mostlyHorizontal = timerFree && std::fabs(dy) < std::fabs(dx);
        // Mouse y grows downwards, unlike the y of the world boxes, so a negative delta means up.
        if (up || (mostlyVertical && dy < 0.0f))
        {
            repeatTimer = kRepeatSeconds;
            if (!MoveFocus(kUp))
            {
                MoveFocus(kLeft);
            }
        }
        else if (down || (mostlyVertical && dy > 0.0f))
        {
            repeatTimer = kRepeatSeconds;
            if (!MoveFocus(kDown))
            {
                MoveFocus(kLeft);
            }
        }
        else if (left || (mostlyHorizontal && dx < 0.0f))
        {
            repeatTimer = kRepeatSeconds;
            MoveFocus(kLeft);
        }
        else if (right || (mostlyHorizontal && dx > 0.0f))
        {
            repeatTimer = kRepeatSeconds;
            MoveFocus(kRight);
        }
    }
    else
    {
        const float delta = vertical ? dy : dx;
        const bool back = vertical ? up : left;
        const bool forth = vertical ? down : right;
        // When both directions apply in one frame, going back wins.
        if (back || (timerFree && delta < 0.0f))
        {
            repeatTimer = kRepeatSeconds;
            FocusPrevious();
        }
        else if (forth || (timerFree && delta > 0.0f))
        {
            repeatTimer = kRepeatSeconds;
            FocusNext();
        }
    }
    // Handled after the navigation, so Enter pressed together with an arrow clicks the newly
    // focused child.
    if (input->combinedKeys.WentDown(cInputManager::kCombinedEnter))
    {
        if (cGameObject* current = GetFocused())
        {
            PlayOnBoth(current, "pushed");
            current->FireEvent("on_click");
        }
    }
    return false;
}

void cFocusGroup::Update(float dt)
{
    cGameObject::Update(dt);
    // Children the sweep just deleted are forgotten at once.
    GetFocused();
    repeatTimer -= dt;
}

void cFocusGroup::OnCreated()
{
    // The whole group is reset first; the other way round, this would undo the "focused" animation
    // of the named child.
    PlayOnBoth(this, "normal");
    if (!focusName.empty())
    {
        SetFocus(childList->FindChild(focusName));
    }
}

int cFocusGroup::SetFocusText(intptr_t value)
{
    // The name is kept even if the focus cannot be set yet, and OnCreated tries it again once the
    // children exist.
    focusName = *reinterpret_cast<const std::string*>(value);
    SetFocus(childList->FindChild(focusName));
    return 0;
}
