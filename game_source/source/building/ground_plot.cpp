#include "game_source/source/building/ground_plot.h"

cGroundPlot::cGroundPlot(cGameObject* level) : cBuilding("ground", level)
{
    // Also when its scene node is missing.
    owned = false;
}

cGroundPlot::~cGroundPlot() = default;

void cGroundPlot::OnCreated()
{
    cBuilding::OnCreated();
    SetOwned(false);
}
