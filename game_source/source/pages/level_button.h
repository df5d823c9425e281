#pragma once

// "level_button": a location's button on the world map. Its model's texture
// is a sheet of four columns and two rows from which the button picks its
// look (normal, hovered, pressed, disabled, and the passed variants); it
// fires "on_mouse_down" on a press over it, "on_mouse_up" on every release
// it sees and "on_click" on a release over it after a press over it.

#include <string>

#include "engine/source/dsound/resource_sound.h"
#include "engine/source/scene/game_object.h"

class cModelNode;

class cLevelButton : public cGameObject
{
public:
    cLevelButton(const std::string& objectName, cGameObject* parent);
    ~cLevelButton() override;

    // The model is loaded at once, so the box is there for the first input.
    void OnCreated() override;
    bool HandleInput() override;
    void OnEnableChanged() override;
    const char* GetTypeName() const override;

    // The texture offset of the current look.
    void UpdateLook();

    SharedPointer<cDelegate>& onClick;
    SharedPointer<cDelegate>& onMouseDown;
    SharedPointer<cDelegate>& onMouseUp;
    SoundResourceHandle clickSound;
    cModelNode* modelNode;
    bool hovered = false;
    bool pressed = false;
    bool armed = false;
    bool passed = false;

private:
    int SetClickSound(intptr_t text);
    int SetPassed(intptr_t value);
    int GetPassed(intptr_t value);
};
