/*
 * Turns the mouse state into looks, sounds and events for the model buttons, the text button and
 * the menu item. The model buttons share one input pass: hover first, then the input handler, then
 * the left button; subclasses choose the look and the click rule. The text controls handle input
 * themselves and expose their font, colour and text as properties. Property accessors receive the
 * address of the value as an integer and return 0.
 */
#include "engine/source/gui/controls/button/button.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/scene/model_node.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/text_node.h"

namespace
{

std::string FormatUnsigned(uint32_t value)
{
    // The longest value, 4294967295, takes ten digits and the terminator, so it fits.
    char text[16];
    std::snprintf(text, sizeof(text), "%" PRIu32, value);
    return text;
}

} // namespace

// ---- model buttons ----

cModelButton::cModelButton(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), onClick(events["on_click"]), onMouseDown(events["on_mouse_down"]),
      onMouseUp(events["on_mouse_up"]), sounds(state.properties), modelNode(new cModelNode(this, true))
{
    SetGraphicNode(modelNode);
}

void cModelButton::OnEnableChanged()
{
    RefreshLook();
}

// Runs one frame of input. With previousHoverClicks, a release still clicks in the very frame the
// mouse leaves: hover is already false, but previousHover is true. One frame later both are false
// and the release does nothing but end the press.
bool cModelButton::RunInput(bool previousHoverClicks)
{
    // Saved before FollowHover overwrites it.
    const bool previousHover = hover;
    FollowHover();
    RaiseEvent(onInputHandler, this);
    return FollowLeftButton(hover || (previousHoverClicks && previousHover));
}

void cModelButton::FollowHover()
{
    const bool now = gui::HoverTest(*this);
    if (now != hover)
    {
        hover = now;
        if (hover)
        {
            PlayOnce(sounds.select);
        }
        OnHoverChanged();
        if (!hover)
        {
            // Only pressed is cleared; armed survives. Pressing, dragging off, dragging back and
            // releasing therefore still clicks, though the button no longer looks pushed after its
            // return.
            pressed = false;
        }
        if (!pressed)
        {
            RefreshLook();
        }
    }
}

// Handles at most one edge per call: a press returns at once, so a release reported in the same
// frame is not handled here. The return value is true only for a click, which also marks the input
// as consumed.
bool cModelButton::FollowLeftButton(bool releaseClicks)
{
    if (hover && gui::LeftWentDown())
    {
        // The click sound plays on the press, even one dragged off later.
        if (!pressed)
        {
            PlayOnce(sounds.click);
        }
        RaiseEvent(onMouseDown, this);
        pressed = true;
        // Armed remembers that the press began here, until the next release handled here.
        armed = true;
        RefreshLook();
        return false;
    }
    if (!gui::LeftWentUp())
    {
        return false;
    }
    // Cleared and redrawn before the events, so click handlers find the button already released.
    pressed = false;
    RefreshLook();
    bool clicked = false;
    if (releaseClicks && armed)
    {
        RaiseEvent(onClick, this);
        cObjectManager::inputConsumed = true;
        clicked = true;
    }
    // Disarmed on every release, clicked or not; otherwise a press dropped elsewhere could turn a
    // later release over the button into a click. The mouse-up event also goes out for releases
    // away from the button.
    armed = false;
    RaiseEvent(onMouseUp, this);
    return clicked;
}

// ---- button ----

cButton::cButton(const std::string& objectName, cGameObject* parent)
    : cModelButton(objectName, parent), onMouseOver(events["on_mouse_over"]),
      onMouseOut(events["on_mouse_out"])
{
}

bool cButton::HandleInput()
{
    return RunInput(true);
}

void cButton::OnHoverChanged()
{
    RaiseEvent(hover ? onMouseOver : onMouseOut, this);
}

const char* cButton::GetTypeName() const
{
    return "button";
}

// Picks one quarter of the texture, the first matching state winning: disabled (0.5, 0.5), pressed
// (0, 0.5), hover (0.5, 0), normal (0, 0). A disabled button thus looks disabled even if pressed
// is still set.
void cButton::RefreshLook()
{
    if (!state.enabled)
    {
        modelNode->SetTextureOffset(0.5f, 0.5f);
    }
    else if (pressed)
    {
        modelNode->SetTextureOffset(0.0f, 0.5f);
    }
    else if (hover)
    {
        modelNode->SetTextureOffset(0.5f, 0.0f);
    }
    else
    {
        modelNode->SetTextureOffset(0.0f, 0.0f);
    }
}

// ---- animated button ----

cAnimButton::cAnimButton(const std::string& objectName, cGameObject* parent)
    : cModelButton(objectName, parent)
{
}

bool cAnimButton::HandleInput()
{
    // Here a click needs the mouse over the button in the release frame itself.
    return RunInput(false);
}

const char* cAnimButton::GetTypeName() const
{
    return "anim_button";
}

// Uses the same priority as the plain button: disabled, pushed, mouse over, normal. The names must
// match those of the model and motion animations.
void cAnimButton::RefreshLook()
{
    if (!state.enabled)
    {
        PlayState("disabled");
    }
    else if (pressed)
    {
        PlayState("pushed");
    }
    else if (hover)
    {
        PlayState("mouse_over");
    }
    else
    {
        PlayState("normal");
    }
}

// The model and motion animators are compared separately, so if one already runs the state, only
// the other is switched.
void cAnimButton::PlayState(const std::string& stateName)
{
    if (modelNode->GetCurrentName() != stateName)
    {
        modelAnimator->Play(stateName);
    }
    if (motionAnimator->GetCurrentName() != stateName)
    {
        motionAnimator->Play(stateName);
    }
}

// ---- text controls ----

cTextControl::cTextControl(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), onClick(events["on_click"]), textNode(new cTextNode(this))
{
    SetGraphicNode(textNode);
    cPropertyTable& table = state.properties;
    // An empty delegate stands for the getter of properties that only have a setter here.
    const SharedPointer<cDelegate> none;
    table.BindInt("fontid_s", &fontHovered);
    table.BindInt("fontid_n", &fontNormal);
    table.BindStringDelegates("color_s", MakeDelegate(this, &cTextControl::GetColorHovered),
                              MakeDelegate(this, &cTextControl::SetColorHovered));
    table.BindStringDelegates("color_n", MakeDelegate(this, &cTextControl::GetColorNormal),
                              MakeDelegate(this, &cTextControl::SetColorNormal));
    table.BindStringDelegates("alignment", none, MakeDelegate(this, &cTextControl::SetAlignmentText));
    table.BindStringDelegates("text_id", none, MakeDelegate(this, &cTextControl::SetTextIdText));
    table.BindIntDelegates("font_id", MakeDelegate(this, &cTextControl::GetFontId),
                           MakeDelegate(this, &cTextControl::SetFontId));
    table.BindStringDelegates("text", none, MakeDelegate(this, &cTextControl::SetTextText));
}

// Applies the font and colour for the current hover state. A disabled control returns early and
// keeps whatever look it had last.
void cTextControl::RefreshTextLook()
{
    if (!state.enabled)
    {
        return;
    }
    const int32_t font = hover ? fontHovered : fontNormal;
    // With -1, the default, the node keeps its current font, so "font_id" stays in effect unless a
    // hover or normal font is given.
    if (font != -1)
    {
        textNode->SetFont(font);
    }
    gui::ApplyArgb(*this, hover ? colorHovered : colorNormal);
}

int cTextControl::SetColorHovered(intptr_t text)
{
    // Only stored here; RefreshTextLook passes it on to the node.
    colorHovered = ParseHexColor(TextArgument(text));
    return 0;
}

int cTextControl::GetColorHovered(intptr_t text)
{
    *reinterpret_cast<std::string*>(text) = FormatUnsigned(colorHovered);
    return 0;
}

int cTextControl::SetColorNormal(intptr_t text)
{
    colorNormal = ParseHexColor(TextArgument(text));
    return 0;
}

int cTextControl::GetColorNormal(intptr_t text)
{
    *reinterpret_cast<std::string*>(text) = FormatUnsigned(colorNormal);
    return 0;
}

int cTextControl::SetAlignmentText(intptr_t text)
{
    textNode->SetAlignment(TextArgument(text));
    return 0;
}

int cTextControl::SetTextIdText(intptr_t text)
{
    textNode->SetTextId(TextArgument(text));
    return 0;
}

int cTextControl::SetFontId(intptr_t value)
{
    // Goes straight to the node. A later RefreshTextLook replaces it when the font for that hover
    // state is not -1.
    textNode->SetFont(*reinterpret_cast<const int*>(value));
    return 0;
}

int cTextControl::GetFontId(intptr_t value)
{
    *reinterpret_cast<int*>(value) = textNode->GetFont();
    return 0;
}

int cTextControl::SetTextText(intptr_t text)
{
    textNode->SetText(Utf8ToWide(TextArgument(text)));
    return 0;
}

cButtonText::cButtonText(const std::string& objectName, cGameObject* parent)
    : cTextControl(objectName, parent)
{
}

bool cButtonText::HandleInput()
{
    const bool now = gui::HoverTest(*this);
    if (now != hover)
    {
        hover = now;
        if (!hover)
        {
            pressed = false;
        }
        RefreshTextLook();
    }
    if (hover && gui::LeftWentDown())
    {
        pressed = true;
        RefreshTextLook();
        return false;
    }
    if (gui::LeftWentUp())
    {
        pressed = false;
        // Tests hover alone; pressed plays no part in the click.
        if (hover)
        {
            RaiseEvent(onClick, this);
        }
        RefreshTextLook();
    }
    return false;
}

void cButtonText::OnEnableChanged()
{
    RefreshTextLook();
}

const char* cButtonText::GetTypeName() const
{
    return "button_text";
}

// ---- menu item ----

cMenuItem::cMenuItem(const std::string& objectName, cGameObject* parent) : cTextControl(objectName, parent)
{
    // Both names reach the same flag. Select writes "menu_select" to the siblings, so that name
    // must stay bound.
    for (const char* property : {"menu_select", "checked"})
    {
        state.properties.BindBoolDelegates(property, MakeDelegate(this, &cMenuItem::GetSelected),
                                           MakeDelegate(this, &cMenuItem::SetSelected));
    }
}

void cMenuItem::OnCreated()
{
    selection = childList->FindChild("selection");
    // Catches up with a selection set by property before the child was known.
    ApplySelection();
}

bool cMenuItem::HandleInput()
{
    const bool now = gui::HoverTest(*this);
    if (now != hover)
    {
        hover = now;
        if (!hover)
        {
            pressed = false;
        }
    }
    if (hover && gui::LeftWentDown())
    {
        pressed = true;
        return false;
    }
    if (gui::LeftWentUp())
    {
        pressed = false;
        if (hover)
        {
            // Selected before the event, so handlers see the new choice. Clicking an item already
            // selected changes nothing but still raises the event.
            Select(true);
            RaiseEvent(onClick, this);
        }
    }
    return false;
}

const char* cMenuItem::GetTypeName() const
{
    return "menu_item";
}

// Selecting B while A is selected sets B's flag, then writes "false" to the siblings; A's own
// Select(false) hides its marker and goes no further, because only selecting reaches siblings.
// Deselecting an item directly can leave none selected.
void cMenuItem::Select(bool on)
{
    if (on == selected)
    {
        return;
    }
    selected = on;
    if (selected)
    {
        gui::SetOnSiblings(*this, "menu_select", "false");
    }
    ApplySelection();
}

void cMenuItem::ApplySelection()
{
    if (selection == nullptr)
    {
        return;
    }
    // Must come before visible is written, as it tests the old value to detect a marker that was
    // hidden.
    if (selected && !selection->state.visible && !selection->state.effectivelyVisible)
    {
        selection->state.waitingForFirstUpdate = true;
    }
    selection->state.visible = selected;
}

int cMenuItem::SetSelected(intptr_t value)
{
    Select(*reinterpret_cast<const bool*>(value));
    return 0;
}

int cMenuItem::GetSelected(intptr_t value)
{
    *reinterpret_cast<bool*>(value) = selected;
    return 0;
}
