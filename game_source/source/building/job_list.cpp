#include "game_source/source/building/job_list.h"

#include "game_source/source/building/building.h"

void cJobList::Update()
{
    // A copy: a building's step may cancel another job or remove a building.
    const std::vector<cBuilding*> waiting = buildings;
    for (cBuilding* building : waiting)
    {
        if (Contains(building) && building->BeginJobBar())
        {
            Remove(building);
        }
    }
}
