#pragma once

// "checkbox" toggles a boolean; "radio" selects one of its siblings. Both
// show a cell of a 4x2 atlas and raise "on_click" whenever the checked
// flag changes, by a click or by a property write.

#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/scene/game_object.h"

class cModelNode;

class cCheckControl : public cGameObject
{
public:
    cCheckControl(const std::string& objectName, cGameObject* parent);

    void OnEnableChanged() override;

    SharedPointer<cDelegate>& onClick;
    cModelNode* modelNode;
    bool hover = false;
    bool pressed = false;
    bool checked = false;

protected:
    // Stores a changed hover flag; leaving clears pressed.
    void TrackHover();
    void RefreshLook();
    int GetChecked(intptr_t value);
};

class cCheckbox : public cCheckControl
{
public:
    cCheckbox(const std::string& objectName, cGameObject* parent);

    bool HandleInput() override;
    const char* GetTypeName() const override;

    void SetChecked(bool on);

private:
    int SetCheckedValue(intptr_t value);
};

class cRadio : public cCheckControl
{
public:
    cRadio(const std::string& objectName, cGameObject* parent);

    bool HandleInput() override;
    const char* GetTypeName() const override;

    // Checking one unchecks its siblings first.
    void SetChecked(bool on);

private:
    int SetCheckedValue(intptr_t value);
};
