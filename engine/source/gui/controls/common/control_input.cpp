/*
 * Turns the mouse ray, the left button and property texts into simple answers and settings for the
 * controls. The three button queries go through one helper, which reads the input manager's table
 * on each call and keeps no state. The sounds object binds its setters to the property table it is
 * given, and each write replaces the sound in the matching handle.
 */
#include "engine/source/gui/controls/common/control_input.h"

#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/scene/game_object.h"

namespace gui
{

namespace
{

constexpr int kLeft = 0;

const KeyTable* Buttons()
{
    // Null while no input manager is alive; the three left button queries then answer false.
    return cInputManager::IsAlive() ? &cInputManager::Instance()->mouseButtons : nullptr;
}

} // namespace

bool HoverTest(cGameObject& object)
{
    const BoundingBox& box = object.transform.localBounds;
    // Min beyond max on x marks an empty box, which counts as a miss before a ray is built.
    if (box.min.x > box.max.x)
    {
        return false;
    }
    const CameraRay ray = object.GetMouseRay();
    return box.IntersectsSegment(ray.origin, ray.direction);
}

bool LeftWentDown()
{
    const KeyTable* buttons = Buttons();
    return buttons != nullptr && buttons->WentDown(kLeft);
}

bool LeftWentUp()
{
    const KeyTable* buttons = Buttons();
    return buttons != nullptr && buttons->WentUp(kLeft);
}

bool LeftIsDown()
{
    const KeyTable* buttons = Buttons();
    return buttons != nullptr && buttons->IsDown(kLeft);
}

void SetOnSiblings(cGameObject& object, const std::string& property, const std::string& text)
{
    cGameObject* parent = object.GetParent();
    if (parent == nullptr)
    {
        return;
    }
    // A copy: a sibling's handler may reorder the list.
    const std::vector<cGameObject*> siblings = parent->GetChildren();
    for (cGameObject* sibling : siblings)
    {
        if (sibling != &object)
        {
            sibling->state.SetProperty(property, text);
        }
    }
}

void ApplyArgb(cGameObject& object, uint32_t argb)
{
    // Only the full zero is skipped: 0x00FFFFFF is still applied, as white with alpha 0.
    if (argb == 0)
    {
        return;
    }
    ObjectColor color;
    // 0x80FF0000 gives alpha 128 / 255, about 0.5, red 1, and green and blue 0.
    color.alpha = static_cast<float>((argb >> 24) & 0xFFu) / 255.0f;
    color.red = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
    color.green = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
    color.blue = static_cast<float>(argb & 0xFFu) / 255.0f;
    object.transform.SetOwnColor(color);
}

cControlSounds::cControlSounds(cPropertyTable& table)
{
    // Set before the properties are bound, so "click_snd" can replace this name; the select sound
    // gets no name here.
    click.Set("button_click");
    const SharedPointer<cDelegate> none;
    table.BindStringDelegates("click_snd", none, MakeDelegate(this, &cControlSounds::SetClick));
    table.BindStringDelegates("select_snd", none, MakeDelegate(this, &cControlSounds::SetSelect));
}

cControlSounds::~cControlSounds()
{
    select.Release();
    click.Release();
}

int cControlSounds::SetClick(intptr_t text)
{
    // The argument carries the address of a std::string.
    click.Assign(*reinterpret_cast<const std::string*>(text));
    return 0;
}

int cControlSounds::SetSelect(intptr_t text)
{
    select.Assign(*reinterpret_cast<const std::string*>(text));
    return 0;
}

} // namespace gui
