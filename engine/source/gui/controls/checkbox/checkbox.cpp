/*
 * Tracks hover, press and the checked flag for check boxes and radio buttons and shows the
 * matching texture cell. Both share hover tracking and the look; they differ in that a click
 * toggles a check box but can only check a radio button, which then unchecks its siblings.
 */
#include "engine/source/gui/controls/checkbox/checkbox.h"

#include "engine/source/gui/controls/common/control_input.h"
#include "engine/source/scene/model_node.h"

cCheckControl::cCheckControl(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), onClick(events["on_click"]), modelNode(new cModelNode(this, true))
{
    SetGraphicNode(modelNode);
}

void cCheckControl::OnEnableChanged()
{
    RefreshLook();
}

void cCheckControl::TrackHover()
{
    const bool now = gui::HoverTest(*this);
    if (now == hover)
    {
        return;
    }
    hover = now;
    if (!hover)
    {
        // A press is lost on leaving: coming back and releasing does not change the flag, unlike
        // the model buttons, which stay armed.
        pressed = false;
    }
    if (!pressed)
    {
        RefreshLook();
    }
}

// Cells are 0.25 wide and 0.5 high. Counted along the rows from 0, unchecked normal, hover and
// pressed are 0 to 2, the same for checked 3 to 5, and disabled is 6 unchecked, 7 checked. Checked
// and hovered, for example, is cell 4, at (0, 0.5).
void cCheckControl::RefreshLook()
{
    float u = 0.0f;
    float v = 0.0f;
    if (!checked)
    {
        if (!state.enabled)
        {
            u = 0.5f;
            v = 0.5f;
        }
        else if (pressed)
        {
            u = 0.5f;
        }
        else if (hover)
        {
            u = 0.25f;
        }
    }
    else if (!state.enabled)
    {
        u = 0.75f;
        v = 0.5f;
    }
    else if (pressed)
    {
        u = 0.25f;
        v = 0.5f;
    }
    else if (hover)
    {
        v = 0.5f;
    }
    else
    {
        u = 0.75f;
    }
    modelNode->SetTextureOffset(u, v);
}

int cCheckControl::GetChecked(intptr_t value)
{
    *reinterpret_cast<bool*>(value) = checked;
    return 0;
}

// ---- check box ----

cCheckbox::cCheckbox(const std::string& objectName, cGameObject* parent) : cCheckControl(objectName, parent)
{
    state.properties.BindBoolDelegates("checked", MakeDelegate(this, &cCheckbox::GetChecked),
                                       MakeDelegate(this, &cCheckbox::SetCheckedValue));
}

bool cCheckbox::HandleInput()
{
    TrackHover();
    if (hover && gui::LeftWentDown())
    {
        pressed = true;
        RefreshLook();
        return false;
    }
    if (gui::LeftWentUp())
    {
        if (pressed)
        {
            // Cleared before the redraw, which would otherwise still pick the pressed cell.
            pressed = false;
            checked = !checked;
            RefreshLook();
            RaiseEvent(onClick, this);
        }
        pressed = false;
    }
    return false;
}

const char* cCheckbox::GetTypeName() const
{
    return "checkbox";
}

void cCheckbox::SetChecked(bool on)
{
    // Writing the current value raises no event.
    if (on == checked)
    {
        return;
    }
    checked = on;
    RefreshLook();
    RaiseEvent(onClick, this);
}

int cCheckbox::SetCheckedValue(intptr_t value)
{
    SetChecked(*reinterpret_cast<const bool*>(value));
    return 0;
}

// ---- radio button ----

cRadio::cRadio(const std::string& objectName, cGameObject* parent) : cCheckControl(objectName, parent)
{
    // "radio" is the name SetChecked writes to the siblings, so both names must lead to the same
    // flag.
    for (const char* property : {"checked", "radio"})
    {
        state.properties.BindBoolDelegates(property, MakeDelegate(this, &cRadio::GetChecked),
                                           MakeDelegate(this, &cRadio::SetCheckedValue));
    }
}

bool cRadio::HandleInput()
{
    TrackHover();
    // A checked radio button ignores presses, so clicking cannot uncheck it.
    if (hover && !checked && gui::LeftWentDown())
    {
        pressed = true;
        RefreshLook();
        return false;
    }
    if (gui::LeftWentUp())
    {
        // Tested again because a property write may have checked it since the press.
        if (pressed && !checked)
        {
            pressed = false;
            SetChecked(true);
        }
        pressed = false;
    }
    return false;
}

const char* cRadio::GetTypeName() const
{
    return "radio";
}

void cRadio::SetChecked(bool on)
{
    if (on == checked)
    {
        return;
    }
    checked = on;
    // Unchecking does not touch the siblings, which ends the chain after one step; a property
    // write can thus leave the group with none checked.
    if (checked)
    {
        gui::SetOnSiblings(*this, "radio", "false");
    }
    RefreshLook();
    RaiseEvent(onClick, this);
}

int cRadio::SetCheckedValue(intptr_t value)
{
    SetChecked(*reinterpret_cast<const bool*>(value));
    return 0;
}
