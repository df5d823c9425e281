#include "game_source/source/walkers/worker_crew.h"

#include <algorithm>
#include <string>

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/walkers/worker.h"

namespace
{

// Between the departures of the workers of one job.
constexpr float kDepartureGap = 0.25f;

} // namespace

cWorkerCrew::cWorkerCrew() : deletedHandler(MakeDelegate(this, &cWorkerCrew::OnWorkerDeleted)) {}

cWorkerCrew::~cWorkerCrew()
{
    for (cWorker* walker : walkers)
    {
        walker->onDeleteHandler = SharedPointer<cDelegate>();
    }
}

int cWorkerCrew::OnWorkerDeleted(intptr_t object)
{
    auto* gone = reinterpret_cast<cGameObject*>(object);
    walkers.erase(std::remove_if(walkers.begin(), walkers.end(),
                                 [gone](const cWorker* walker) { return walker == gone; }),
                  walkers.end());
    return 0;
}

void cWorkerCrew::ShowCounts(int32_t total, int32_t busy)
{
    const std::string text = std::to_string(total - busy) + "/" + std::to_string(total);
    for (cGameObject* shown : texts)
    {
        if (shown != nullptr)
        {
            shown->state.SetProperty("text", text);
        }
    }
}

void cWorkerCrew::SetWorkers(int32_t total, int32_t busy)
{
    if (total < static_cast<int32_t>(walkers.size()))
    {
        std::vector<cWorker*> old;
        old.swap(walkers);
        for (cWorker* walker : old)
        {
            walker->onDeleteHandler = SharedPointer<cDelegate>();
            delete walker;
        }
    }
    // One figure per worker, up to a crowd the island can show: a script
    // or a level that grants millions must not make millions of objects.
    constexpr int32_t kMostFigures = 1000;
    while (parent != nullptr && static_cast<int32_t>(walkers.size()) < std::min(total, kMostFigures))
    {
        auto* walker = new cWorker("worker", parent);
        walker->onDeleteHandler = deletedHandler;
        object_steps::ShowNow(walker, false);
        walkers.push_back(walker);
    }
    ShowCounts(total, busy);
}

bool cWorkerCrew::DispatchWorkers(int32_t count, cBuilding* building)
{
    std::vector<cWorker*> candidates;
    cMapGrid* grid = RunningLevelLink != nullptr ? RunningLevelLink->Grid() : nullptr;
    for (cWorker* walker : walkers)
    {
        if (walker->target == building)
        {
            return false;
        }
        if (walker->idle && (!walker->state.visible ||
                             (grid != nullptr && grid->RoadConnects(walker->cell, building->cellRect))))
        {
            candidates.push_back(walker);
        }
    }
    if (static_cast<int32_t>(candidates.size()) < count || CurrentGameProfile == nullptr)
    {
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        CurrentGameProfile->busyWorkers += 1;
        candidates[static_cast<size_t>(i)]->SendTo(building, kDepartureGap * static_cast<float>(i));
    }
    SetWorkers(CurrentGameProfile->workers, CurrentGameProfile->busyWorkers);
    return true;
}

void cWorkerCrew::ReleaseWorkers(cBuilding* building)
{
    // A copy: a recall may plan a way that releases more.
    const std::vector<cWorker*> all = walkers;
    for (cWorker* walker : all)
    {
        if (walker->target == building && std::find(walkers.begin(), walkers.end(), walker) != walkers.end())
        {
            walker->Recall();
            if (CurrentGameProfile != nullptr)
            {
                CurrentGameProfile->busyWorkers -= 1;
            }
        }
    }
    // Every building of a level being torn down passes here, at a stop
    // after the fonts are gone: the crew and its counts are set again only
    // while a level still runs.
    if (RunningLevelLink != nullptr && CurrentGameProfile != nullptr)
    {
        SetWorkers(CurrentGameProfile->workers, CurrentGameProfile->busyWorkers);
    }
}
