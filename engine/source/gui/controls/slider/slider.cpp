/*
 * Keeps an integer, the place of a knob and a "fill" animation in step. Creation measures the
 * track and the knob into a start point and a travel length. The input step maps the mouse
 * position along that travel to a value, and SetValue maps the value back to a knob offset. Writes
 * to "cur", "min" and "max" end in SetValue too, so clamping and the change event are handled in
 * one place.
 */
#include "engine/source/gui/controls/slider/slider.h"

#include <algorithm>

#include "engine/source/gui/controls/common/control_input.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/model_node.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"

cSlider::cSlider(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), onChange(events["on_change"]), modelNode(new cModelNode(this, true))
{
    SetGraphicNode(modelNode);
    cPropertyTable& table = state.properties;
    const SharedPointer<cDelegate> none;
    table.BindBool("vertical", &vertical);
    // The limits go through setters, not bound fields, because a new limit must clamp the current
    // value again.
    table.BindIntDelegates("min", none, MakeDelegate(this, &cSlider::SetMinValue));
    table.BindIntDelegates("max", none, MakeDelegate(this, &cSlider::SetMaxValue));
    table.BindIntDelegates("cur", MakeDelegate(this, &cSlider::GetCurValue),
                           MakeDelegate(this, &cSlider::SetCurValue));
}

void cSlider::OnCreated()
{
    // Loading has to be complete before the children are looked up and their boxes measured.
    CompleteLoading();
    knob = childList->FindByProperty("object", "button");
    track = childList->FindByProperty("object", "tracker");
    // Without a track child the slider's own box serves as the track.
    trackBox = track != nullptr ? track->transform.localBounds : transform.localBounds;
    if (knob != nullptr)
    {
        const BoundingBox& knobBox = knob->transform.localBounds;
        origin = trackBox.min + knobBox.max;
        // Half the knob's width comes off the track's: a track of 100 and a knob of 20 leave a
        // travel of 90.
        travel.x = (trackBox.max.x - trackBox.min.x) - (knobBox.max.x - knobBox.min.x) / 2.0f;
        travel.y = (trackBox.max.y - trackBox.min.y) - (knobBox.max.y - knobBox.min.y) / 2.0f;
        travel.z = trackBox.max.z - trackBox.min.z;
    }
    object_steps::HoldFirstFrameOnBoth(this, "fill");
}

bool cSlider::HandleInput()
{
    if (knob == nullptr)
    {
        return false;
    }
    // Hover is not tested again while the button is held on a hovered knob, so the flag stays set
    // when the mouse slips off during a drag.
    if (!gui::LeftIsDown() || !knobHover)
    {
        const bool now = gui::HoverTest(*knob);
        if (now != knobHover)
        {
            knobHover = now;
            SetModal(knobHover);
        }
        return false;
    }
    const float extent = vertical ? travel.y : travel.x;
    // This also keeps the divisions by the travel below away from zero.
    if (!(extent > 0.0f))
    {
        // Nowhere to move: no position maps to a value.
        if (!travelLogged)
        {
            travelLogged = true;
            LOGF(1, "slider[%s]: the knob has no travel along its track", GetPath().c_str());
        }
        return false;
    }
    const Vector3& mouse = cObjectManager::Instance()->mouseRayOrigin;
    const float range = static_cast<float>(max - min);
    int32_t value = 0;
    if (vertical)
    {
        const float p = std::clamp(mouse.y - transform.world._42 - origin.y, 0.0f, travel.y);
        // The vertical axis is inverted: with 0 to 100 and a travel of 200, p = 50 gives (1 -
        // 0.25) * 100 = 75, and p = 0 gives the maximum.
        value = min + static_cast<int32_t>((1.0f - p / travel.y) * range);
    }
    else
    {
        const float p = std::clamp(mouse.x - transform.world._41 - origin.x, 0.0f, travel.x);
        // The cast drops the fraction: with 0 to 100 and a travel of 90, p = 45 gives 50 and p =
        // 44 gives 48.
        value = min + static_cast<int32_t>(p * range / travel.x);
    }
    // A mouse held still in a drag raises no further "on_change".
    if (value != cur)
    {
        SetValue(value);
    }
    return false;
}

const char* cSlider::GetTypeName() const
{
    return "slider";
}

void cSlider::SetValue(int32_t value)
{
    cur = value < min ? min : (value > max ? max : value);
    // Equal limits would divide by zero, so the knob then rests at its start.
    const float fraction = max == min ? 0.0f : static_cast<float>(cur - min) / static_cast<float>(max - min);
    if (knob != nullptr)
    {
        const Vector3 target =
            vertical ? Vector3(0.0f, -(travel.y * fraction), 0.0f) : Vector3(travel.x * fraction, 0.0f, 0.0f);
        Matrix4 step;
        // Only the difference from the last offset is applied, which keeps the knob's own
        // placement: with a travel of 80, going from 25% to 50% moves it by 40 - 20 = 20.
        step.SetTranslation(target - knobOffset);
        knob->transform.SetLocalMatrix(knob->transform.local * step);
        knobOffset = target;
    }
    if (!inChange)
    {
        // A handler that sets the value again gets the clamp and the knob move, but the flag stops
        // it from raising the event inside itself.
        inChange = true;
        RaiseEvent(onChange, this);
        inChange = false;
    }
    modelAnimator->SetPositionIfCurrent("fill", fraction);
}

void cSlider::SetMin(int32_t value)
{
    min = value;
    // Clamps the current value to the new limit; outside a change handler this raises "on_change"
    // even when the value stays the same.
    SetValue(cur);
}

void cSlider::SetMax(int32_t value)
{
    max = value;
    SetValue(cur);
}

int cSlider::SetCurValue(intptr_t value)
{
    SetValue(*reinterpret_cast<const int*>(value));
    return 0;
}

int cSlider::GetCurValue(intptr_t value)
{
    *reinterpret_cast<int*>(value) = cur;
    return 0;
}

int cSlider::SetMinValue(intptr_t value)
{
    SetMin(*reinterpret_cast<const int*>(value));
    return 0;
}

int cSlider::SetMaxValue(intptr_t value)
{
    SetMax(*reinterpret_cast<const int*>(value));
    return 0;
}
