#pragma once

// The level's list of buildings whose job waits for its workers. A building
// joins it when it starts a job (cBuilding::StartJob) and leaves it when the
// job's bar starts, when the job is cancelled or when the building goes.
//
// The level owns one and calls Update once a frame, as the last step of its
// update; it empties it when it is hidden.

#include <algorithm>
#include <vector>

class cBuilding;

class cJobList
{
public:
    // Once per building: a second job of the same building waits in its place.
    void Add(cBuilding* building)
    {
        if (!Contains(building))
        {
            buildings.push_back(building);
        }
    }
    void Remove(const cBuilding* building)
    {
        buildings.erase(std::remove(buildings.begin(), buildings.end(), building), buildings.end());
    }
    bool Contains(const cBuilding* building) const
    {
        return std::find(buildings.begin(), buildings.end(), building) != buildings.end();
    }
    void Clear() { buildings.clear(); }

    // cBuilding::BeginJobBar for each, in list order; those whose bar has
    // started leave the list.
    void Update();

    std::vector<cBuilding*> buildings;
};
