#include "game_source/source/game_panel/construction_controller.h"

#include "game_source/source/game_panel/game_panel.h"

void cConstructionController::Bind(cGamePanel* owner)
{
    panel = owner;
    panel->events["on_build"];
    panel->events["on_cancel_build"];
}

void cConstructionController::SetMode(cGameObject* button, int32_t newMode)
{
    mode = newMode;
    PressButton(button);
}

void cConstructionController::PressButton(cGameObject* button)
{
    pressedButton = button;
}

void cConstructionController::Cancel()
{
    mode = kModeNone;
    ghost = nullptr;
    PressButton(nullptr);
    if (panel != nullptr)
    {
        panel->FireEvent("on_cancel_build");
    }
}
