#pragma once

// A worker: one per worker of the level, kept by the status panel's crew.
// Idle workers wait hidden at home; a job sends some from the level's work
// areas along the roads to its building, where each counts as arrived and
// hides; when the job ends they are recalled and walk home (or, cut off,
// fade where they stand).

#include <string>

#include "game_source/source/map_grid/map_grid.h"
#include "game_source/source/walkers/path_walker.h"

class cBuilding;

// The level's "road_speed": how fast workers made from now on walk.
extern float WorkerRoadSpeed;

class cWorker : public cPathWalker
{
public:
    // Seconds a recalled worker cut off from home takes to fade.
    static constexpr float kFadeSeconds = 1.5f;

    cWorker(const std::string& objectName, cGameObject* parent);
    ~cWorker() override;

    // Out to the building's job after `delay` seconds.
    void SendTo(cBuilding* building, float delay);
    // Back home: at once when hidden, else along the roads.
    void Recall();

    // Plans the way: from the work areas to the target, or home.
    void OnPathStep() override;
    void Update(float dt) override;
    // The target counts one more worker.
    void OnReachTarget() override;

    cBuilding* target = nullptr;
    float startDelay = 0.0f;
    // Where the worker is.
    CellRect cell;
    // The first work area of the running level, taken again at every send,
    // so that a worker made before the level read its work areas still
    // knows its way.
    CellRect home;
    bool fading = false;
    bool planning = false;
    float fadeTimer = 0.0f;
    // Free for a job (the crew's dispatch reads it).
    bool idle = true;

private:
    void TakeHome();
};
