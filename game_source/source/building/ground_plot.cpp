#include "game_source/source/building/ground_plot.h"

cGroundPlot::cGroundPlot(cGameObject* level) : cBuilding("ground", level) {}

cGroundPlot::~cGroundPlot() = default;

void cGroundPlot::OnCreated()
{
    cBuilding::OnCreated();
    SetOwned(false);
}
