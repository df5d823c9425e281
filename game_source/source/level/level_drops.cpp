/*
 * Lines up the owned buildings for their opening fall, then releases them one per interval, the
 * caller driving Update after Prepare.
 */
#include "game_source/source/level/level_drops.h"

#include <algorithm>

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building.h"
#include "game_source/source/map_grid/map_grid.h"

void cBuildingDrops::Prepare(const cMapGrid& grid)
{
    queue.clear();
    for (cGridBuilding* placed : grid.buildings)
    {
        auto* building = dynamic_cast<cBuilding*>(placed);
        if (building == nullptr || !building->owned || building->GetLevelIndex() == 0)
        {
            continue;
        }
        queue.push_back(building);
        object_steps::HoldFirstFrameOnBoth(building, "fall");
    }
    // Update subtracts dt first, so from 0 its first call with a positive step drops a building at
    // once.
    timer = 0.0f;
    // Stable, so buildings of equal level index keep their grid order.
    std::stable_sort(queue.begin(), queue.end(),
                     [](const cBuilding* a, const cBuilding* b)
                     { return a->GetLevelIndex() < b->GetLevelIndex(); });
}

bool cBuildingDrops::Update(float dt, const cGameObject* level)
{
    timer -= dt;
    if (queue.empty())
    {
        return level == nullptr || !object_steps::PlaysOnEither(level, "fall");
    }
    if (timer < 0.0f)
    {
        timer = kInterval;
        cBuilding* next = queue.front();
        queue.erase(queue.begin());
        object_steps::PlayOnBoth(next, "fall");
    }
    // Also after the last drop: the level's own "fall" is tested from the next call on.
    return false;
}
