#pragma once

// "level_button": a location's button on the world map. Its model's texture
// is a sheet of four columns and two rows from which the button picks its
// look (normal, hovered, pressed, disabled, and the passed variants); it
// fires "on_mouse_down" on a press over it, "on_mouse_up" on every release
// it sees and "on_click" on a release over it after a press over it.

#include <string>

#include "engine/source/gui/controls/button/button.h"

class cLevelButton : public cModelButton
{
public:
    cLevelButton(const std::string& objectName, cGameObject* parent);

    // The model is loaded at once, so the box is there for the first input.
    void OnCreated() override;
    // The model button's steps without "on_input": a click needs the
    // current hover.
    bool HandleInput() override;
    const char* GetTypeName() const override;

    // The texture offset of the current look.
    void UpdateLook();

    bool passed = false;

private:
    void RefreshLook() override;
    int SetPassed(intptr_t value);
    int GetPassed(intptr_t value);
};
