// The level's jobs step: the buildings whose workers have arrived start
// their progress bars.

#include "game_source/source/level/level_jobs.h"

#include "game_source/source/building/building.h"
#include "game_source/source/level/level.h"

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

void cLevel::UpdateJobs()
{
    jobs.Update();
}
