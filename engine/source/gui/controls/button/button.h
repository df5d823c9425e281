#pragma once

// The clickable controls: "button" (a model whose texture is a 2x2 state
// atlas), "anim_button" (a model playing one animation per state),
// "button_text" (a text changing font and colour under the mouse) and
// "menu_item" (a text entry, one selected per parent).

#include <cstdint>
#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/gui/controls/common/control_input.h"
#include "engine/source/scene/game_object.h"

class cModelNode;
class cTextNode;

// What "button" and "anim_button" share: a model, the click and select
// sounds, and the input steps; they differ in the events over and out,
// whether the previous frame's hover counts for a click, and the look.
class cModelButton : public cGameObject
{
public:
    cModelButton(const std::string& objectName, cGameObject* parent);

    void OnEnableChanged() override;

    SharedPointer<cDelegate>& onClick;
    SharedPointer<cDelegate>& onMouseDown;
    SharedPointer<cDelegate>& onMouseUp;
    gui::cControlSounds sounds;
    cModelNode* modelNode;
    bool hover = false;
    bool pressed = false;
    bool armed = false;

protected:
    // The input steps, "on_input" between the hover and the left button;
    // true when a click ended the input pass.
    bool RunInput(bool previousHoverClicks);
    // The hover test and what entering and leaving change.
    void FollowHover();
    // A press over the button arms it; a release anywhere ends the press and
    // clicks when `releaseClicks` and armed. True when it clicked.
    bool FollowLeftButton(bool releaseClicks);
    // After the select sound on entering, before pressed is cleared on leaving.
    virtual void OnHoverChanged() {}
    virtual void RefreshLook() = 0;
};

class cButton : public cModelButton
{
public:
    cButton(const std::string& objectName, cGameObject* parent);

    bool HandleInput() override;
    const char* GetTypeName() const override;

    SharedPointer<cDelegate>& onMouseOver;
    SharedPointer<cDelegate>& onMouseOut;

private:
    void OnHoverChanged() override;
    void RefreshLook() override;
};

class cAnimButton : public cModelButton
{
public:
    cAnimButton(const std::string& objectName, cGameObject* parent);

    bool HandleInput() override;
    const char* GetTypeName() const override;

private:
    void RefreshLook() override;
    // A state already running is not restarted.
    void PlayState(const std::string& stateName);
};

// The text look both text controls share, with the text node's properties.
class cTextControl : public cGameObject
{
public:
    cTextControl(const std::string& objectName, cGameObject* parent);

    SharedPointer<cDelegate>& onClick;
    cTextNode* textNode;
    bool hover = false;
    bool pressed = false;
    int32_t fontHovered = -1;
    int32_t fontNormal = -1;
    uint32_t colorHovered = 0x2000FF00u;
    uint32_t colorNormal = 0xFFFFFFFFu;

protected:
    void RefreshTextLook();

private:
    int SetColorHovered(intptr_t text);
    int GetColorHovered(intptr_t text);
    int SetColorNormal(intptr_t text);
    int GetColorNormal(intptr_t text);
    int SetAlignmentText(intptr_t text);
    int SetTextIdText(intptr_t text);
    int SetFontId(intptr_t value);
    int GetFontId(intptr_t value);
    int SetTextText(intptr_t text);
};

class cButtonText : public cTextControl
{
public:
    cButtonText(const std::string& objectName, cGameObject* parent);

    // Never blocks the pass, and clicks wherever the press began.
    bool HandleInput() override;
    void OnEnableChanged() override;
    const char* GetTypeName() const override;
};

class cMenuItem : public cTextControl
{
public:
    cMenuItem(const std::string& objectName, cGameObject* parent);

    // Finds the child "selection" and shows it by the selected flag.
    void OnCreated() override;
    bool HandleInput() override;
    const char* GetTypeName() const override;

    void Select(bool on);

    cGameObject* selection = nullptr;
    bool selected = false;

private:
    void ApplySelection();
    int SetSelected(intptr_t value);
    int GetSelected(intptr_t value);
};
