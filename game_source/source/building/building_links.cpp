/*
 * Holds the two global links, null until something sets them, and takes a building off both the
 * grid and the job list, skipping whichever is absent.
 */
#include "game_source/source/building/building_links.h"

#include "game_source/source/building/building.h"
#include "game_source/source/building/job_list.h"
#include "game_source/source/map_grid/map_grid.h"

cLevelLink* RunningLevelLink = nullptr;
cPanelLink* LevelPanelLink = nullptr;

void cLevelLink::FreeCells(cBuilding* building)
{
    if (cMapGrid* grid = Grid())
    {
        grid->RemoveBuilding(building);
    }
    if (cJobList* jobs = Jobs())
    {
        jobs->Remove(building);
    }
}
