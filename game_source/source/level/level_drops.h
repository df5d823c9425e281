#pragma once

// The opening sequence's drops: when the level (re)starts, its owned
// buildings are held at the first frame of their "fall"; once the goals
// window has closed they drop one every 0.3 s, by ascending level index.
//
// The level owns one: Prepare at the end of its initialisation, Update in
// its frame while the sequence runs (its fallEnabled set, started clear);
// when Update answers true the level calls "on_game_started" and sets
// started.

#include <vector>

class cBuilding;
class cGameObject;
class cMapGrid;

class cBuildingDrops
{
public:
    // Seconds between two drops.
    static constexpr float kInterval = 0.3f;

    // Queues every owned building of the grid whose level index is not 0,
    // each held at the start of its "fall".
    void Prepare(const cMapGrid& grid);
    // The real step. True once every building has dropped and the level
    // itself plays no "fall" any more.
    bool Update(float dt, const cGameObject* level);

    std::vector<cBuilding*> queue;
    float timer = 0.0f;
};
