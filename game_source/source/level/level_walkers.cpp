// The level's walkers step: decorative tourists on the roads.

#include "game_source/source/level/level.h"

void cLevel::SpawnTourists(float dt)
{
    spawnTimer -= dt;
    if (spawnTimer < 0.0f)
    {
        spawnTimer = 2.0f;
        // The walking tourists themselves come with the walkers; a level
        // without work areas will spawn none.
    }
}
