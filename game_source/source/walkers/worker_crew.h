#pragma once

// The status panel's workers: one walker per worker of the level, their
// dispatch to building jobs and their recall, and the free/total texts.
// The status panel holds one, gives it its parent object and its two
// worker texts when it binds its scene, and forwards its SetWorkers,
// DispatchWorkers and ReleaseWorkers here. Busy workers are counted in the
// current profile.

#include <cstdint>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"

class cBuilding;
class cGameObject;
class cWorker;

class cWorkerCrew
{
public:
    cWorkerCrew();
    // The walkers belong to their parent's subtree; the crew only forgets them.
    ~cWorkerCrew();
    cWorkerCrew(const cWorkerCrew&) = delete;
    cWorkerCrew& operator=(const cWorkerCrew&) = delete;

    // `total` walkers, at most 1000 (a smaller total than there are deletes
    // them all first; new ones are hidden), and "free/total" on the texts.
    void SetWorkers(int32_t total, int32_t busy);
    // Sends `count` free workers that are at home or can reach the building
    // by road, 0.25 s apart; all or none. False while one is already on its
    // way there or when too few can go.
    bool DispatchWorkers(int32_t count, cBuilding* building);
    // Every walker of the building goes home, each one busy worker less.
    void ReleaseWorkers(cBuilding* building);

    // The walkers' parent (the panel); none are made without one.
    cGameObject* parent = nullptr;
    // The objects showing "free/total".
    std::vector<cGameObject*> texts;
    std::vector<cWorker*> walkers;

private:
    int OnWorkerDeleted(intptr_t object);
    void ShowCounts(int32_t total, int32_t busy);

    SharedPointer<cDelegate> deletedHandler;
};
