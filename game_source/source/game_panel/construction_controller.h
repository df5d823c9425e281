#pragma once

// The panel's construction controller: build mode for a pressed build
// button, demolish mode and their cancelling. Only the mode and the pressed
// button are kept here so far; ghosts, placement and the cursors come with
// the construction.

#include <cstdint>

class cGameObject;
class cGamePanel;

class cConstructionController
{
public:
    enum : int32_t
    {
        kModeNone = 0,
        kModeBuild = 1,
        kModeDemolish = 3,
    };

    void Bind(cGamePanel* owner);
    void SetMode(cGameObject* button, int32_t newMode);
    void PressButton(cGameObject* button);
    // Back to no mode; raises the panel's "on_cancel_build".
    void Cancel();

    cGamePanel* panel = nullptr;
    int32_t mode = kModeNone;
    cGameObject* ghost = nullptr;
    cGameObject* pressedButton = nullptr;
};
