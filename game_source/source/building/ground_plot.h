#pragma once

// A ground plot ("ground_" + anything): every plot is named "ground" and so
// shares the configuration "ground". It blocks its cells until the player
// buys it through its sale sign while a sale offers it; after its "buy"
// animation it charges the price, frees its cells and goes.

#include "game_source/source/building/building.h"

class cGroundPlot : public cBuilding
{
public:
    explicit cGroundPlot(cGameObject* level);
    ~cGroundPlot() override;

    // The building's, then not owned, and no offer open.
    void OnCreated() override;
    // Once bought and the "buy" animation is over: charged, off the grid,
    // deleted.
    void Update(float dt) override;
    // Starts the "buy" animation; nothing is charged yet.
    void Buy() override;

    bool bought = false;
    bool charged = false;
};
