#pragma once

// The world map's top panel: the way back to the main menu ("menu"), the
// research button ("line/bonus/research"), the holder of the bonus icons
// ("line/bonus") and the player's wealth ("money"). Its counters, bonuses
// and income arrive with the game screens.

#include <cstdint>
#include <string>

#include "engine/source/gui/window/window.h"

class cGlobalPanel : public cWindow
{
public:
    // Built from the scene "global_panel" and queued for attachment under
    // the parent.
    cGlobalPanel(const std::string& objectName, cGameObject* parent);
    ~cGlobalPanel() override;

    // Per frame after the input pass: the counters follow the current
    // profile; nothing while none is current.
    void Tick(float dt);
    // Raises "on_increase_income" with the panel.
    void IncreaseIncome();

    // The wealth the "money" text shows; the text is written only when it
    // changes.
    int32_t shownWealth = -1;
};
