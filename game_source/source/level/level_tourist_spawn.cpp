// The level's tourist spawn: decorative tourists on the roads, one every
// 2 s of real time while fewer than 15 walk.

#include "game_source/source/level/level.h"
#include "game_source/source/walkers/tourist.h"

namespace
{

constexpr float kSpawnPeriod = 2.0f;
constexpr int kMostTourists = 15;

} // namespace

void cLevel::SpawnTourists(float dt)
{
    spawnTimer -= dt;
    if (spawnTimer >= 0.0f)
    {
        return;
    }
    spawnTimer = kSpawnPeriod;
    // Tourists set out from a work area: without one there are none.
    if (cTourist::LiveCount() < kMostTourists && !workAreas.empty())
    {
        new cTourist("walker", this);
    }
}
