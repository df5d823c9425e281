#pragma once

// A ground plot ("ground_" + anything): every plot is named "ground" and so
// shares the configuration "ground". The player never owns one; buying it
// during a sale offer frees its cells (with the tourist flow).

#include "game_source/source/building/building.h"

class cGroundPlot : public cBuilding
{
public:
    explicit cGroundPlot(cGameObject* level);
    ~cGroundPlot() override;

    // The building's, then not owned.
    void OnCreated() override;
};
