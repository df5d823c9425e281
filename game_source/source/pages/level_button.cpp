#include "game_source/source/pages/level_button.h"

#include "engine/source/core/property_table.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/scene/model_node.h"
#include "engine/source/scene/object_manager.h"

namespace
{

constexpr int kLeft = 0;

const KeyTable* MouseButtons()
{
    return cInputManager::IsAlive() ? &cInputManager::Instance()->mouseButtons : nullptr;
}

void Raise(const SharedPointer<cDelegate>& slot, cGameObject* object)
{
    if (slot)
    {
        // A handler may rebind the event.
        SharedPointer<cDelegate> handler = slot; // NOLINT(performance-unnecessary-copy-initialization)
        handler->Invoke(reinterpret_cast<intptr_t>(object));
    }
}

} // namespace

cLevelButton::cLevelButton(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), onClick(events["on_click"]), onMouseDown(events["on_mouse_down"]),
      onMouseUp(events["on_mouse_up"]), modelNode(new cModelNode(this, true))
{
    SetGraphicNode(modelNode);
    state.properties.BindStringDelegates("click_snd", SharedPointer<cDelegate>(),
                                         MakeDelegate(this, &cLevelButton::SetClickSound));
    state.properties.BindBoolDelegates("passed", MakeDelegate(this, &cLevelButton::GetPassed),
                                       MakeDelegate(this, &cLevelButton::SetPassed));
    clickSound.Assign("button_click");
}

cLevelButton::~cLevelButton()
{
    clickSound.Release();
}

void cLevelButton::OnCreated()
{
    cGameObject::OnCreated();
    modelNode->CompleteLoading();
    UpdateLook();
}

const char* cLevelButton::GetTypeName() const
{
    return "level_button";
}

void cLevelButton::OnEnableChanged()
{
    UpdateLook();
}

void cLevelButton::UpdateLook()
{
    float u = 0.0f;
    float v = 0.0f;
    if (!state.enabled)
    {
        v = 0.5f;
    }
    else if (pressed)
    {
        u = 0.5f;
        v = passed ? 0.5f : 0.0f;
    }
    else if (hovered)
    {
        u = 0.25f;
        v = passed ? 0.5f : 0.0f;
    }
    else
    {
        u = passed ? 0.75f : 0.0f;
    }
    modelNode->SetTextureOffset(u, v);
}

bool cLevelButton::HandleInput()
{
    const BoundingBox& box = transform.localBounds;
    bool now = false;
    if (box.min.x <= box.max.x)
    {
        const CameraRay ray = GetMouseRay();
        now = box.IntersectsSegment(ray.origin, ray.direction);
    }
    if (now != hovered)
    {
        hovered = now;
        if (!hovered)
        {
            pressed = false;
        }
        if (!pressed)
        {
            UpdateLook();
        }
    }
    const KeyTable* buttons = MouseButtons();
    if (buttons == nullptr)
    {
        return false;
    }
    if (hovered && buttons->WentDown(kLeft))
    {
        if (!pressed && clickSound)
        {
            cSoundPlayer::Instance()->Play(clickSound, false, false);
        }
        Raise(onMouseDown, this);
        pressed = true;
        armed = true;
        UpdateLook();
        return false;
    }
    if (!buttons->WentUp(kLeft))
    {
        return false;
    }
    pressed = false;
    UpdateLook();
    bool clicked = false;
    if (hovered && armed)
    {
        Raise(onClick, this);
        cObjectManager::inputConsumed = true;
        clicked = true;
    }
    armed = false;
    Raise(onMouseUp, this);
    return clicked;
}

int cLevelButton::SetClickSound(intptr_t text)
{
    clickSound.Assign(*reinterpret_cast<const std::string*>(text));
    return 0;
}

int cLevelButton::SetPassed(intptr_t value)
{
    passed = *reinterpret_cast<const bool*>(value);
    UpdateLook();
    return 0;
}

int cLevelButton::GetPassed(intptr_t value)
{
    *reinterpret_cast<bool*>(value) = passed;
    return 0;
}
