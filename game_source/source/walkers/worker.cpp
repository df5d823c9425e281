/*
 * Carries a worker between the work areas and a building. Sending or recalling sets the target
 * first and then plans, because the planner reads the target to choose between the way out and the
 * way home. Update counts down the departure delay, walks or fades, and records the cell under the
 * worker, from which a later way home starts. An unreachable building leads back through the
 * crew's release to a recall.
 */
#include "game_source/source/walkers/worker.h"

#include <algorithm>

#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_links.h"

float WorkerRoadSpeed = 100.0f;

namespace
{

// Where a recalled hidden worker waits, off every screen.
constexpr float kParkedAt = -1000.0f;

cMapGrid* RunningGrid()
{
    return RunningLevelLink != nullptr ? RunningLevelLink->Grid() : nullptr;
}

} // namespace

cWorker::cWorker(const std::string& objectName, cGameObject* parent) : cPathWalker(objectName, parent)
{
    if (SceneExists("worker"))
    {
        BuildFromNamedScene(this, "worker");
    }
    speed = WorkerRoadSpeed;
    TakeHome();
    cell = home;
}

cWorker::~cWorker() = default;

void cWorker::TakeHome()
{
    if (RunningLevelLink != nullptr && !RunningLevelLink->WorkAreas().empty())
    {
        home = RunningLevelLink->WorkAreas().front();
    }
}

void cWorker::SendTo(cBuilding* building, float delay)
{
    TakeHome();
    if (!state.visible)
    {
        // Out in this frame: it waits where it stands until its delay runs out.
        object_steps::ShowNow(this, true);
        cell = home;
    }
    startDelay = delay;
    target = building;
    idle = false;
    fading = false;
    planning = true;
    OnPathStep();
    planning = false;
    // A fade ends with alpha 0, so a worker sent out again needs its full colour back.
    transform.SetOwnColor({1.0f, 1.0f, 1.0f, 1.0f});
}

void cWorker::OnPathStep()
{
    ClearPath();
    cMapGrid* grid = RunningGrid();
    std::vector<Vector3> points;
    if (target != nullptr)
    {
        if (grid != nullptr && RunningLevelLink != nullptr)
        {
            // Workers always set out from the work areas.
            grid->FindPath(RunningLevelLink->WorkAreas(), target->cellRect, points);
        }
        for (const Vector3& point : points)
        {
            AddPathPoint(point);
        }
        if (!path.points.empty())
        {
            if (target->transform.boundsDirty)
            {
                target->transform.UpdateBounds();
            }
            // The path ends at the building's outline, at the point closest to the last road
            // point, hence the refresh of dirty bounds first.
            AddPathPoint(target->transform.worldBounds.ClosestOutlinePoint(path.points.back().position));
            return;
        }
        // Kept in a local because the release can recall this worker too, which clears target and
        // plans the way home in a nested call. If target is still set afterwards, the worker
        // recalls itself.
        cBuilding* unreachable = target;
        unreachable->workersArrived = 0;
        if (LevelPanelLink != nullptr)
        {
            LevelPanelLink->ReleaseWorkers(unreachable);
        }
        if (target != nullptr)
        {
            Recall();
        }
        return;
    }
    if (grid != nullptr)
    {
        grid->FindPath({cell}, home, points);
    }
    for (const Vector3& point : points)
    {
        AddPathPoint(point);
    }
}

void cWorker::Update(float dt)
{
    startDelay -= dt;
    // Must precede the base update, which reads moving. A delay of 0.5 holds the worker until more
    // than 0.5 seconds have been counted.
    moving = startDelay < 0.0f && !fading;
    cPathWalker::Update(dt);
    if (fading)
    {
        fadeTimer -= dt;
        // Opacity follows the time left: 0.75 of 1.5 seconds gives 0.5. The clamp covers a timer
        // that has run below zero.
        transform.SetOwnColor({1.0f, 1.0f, 1.0f, std::clamp(fadeTimer / kFadeSeconds, 0.0f, 1.0f)});
        if (fadeTimer <= 0.0f)
        {
            object_steps::ShowNow(this, false);
        }
        return;
    }
    cMapGrid* grid = RunningGrid();
    if (!path.points.empty() && grid != nullptr)
    {
        int32_t column = 0;
        int32_t row = 0;
        const Vector3 at(transform.world._41, transform.world._42, transform.world._43);
        if (grid->WorldToCell(at, column, row))
        {
            cell = CellRect{column, row, column + 1, row + 1};
        }
    }
}

void cWorker::OnReachTarget()
{
    if (target != nullptr)
    {
        // A worker walking home has no target, so its arrival counts nowhere.
        target->workersArrived += 1;
    }
}

void cWorker::Recall()
{
    // Drops any departure delay left, so a worker recalled before setting out starts home on the
    // next update.
    startDelay = 0.0f;
    target = nullptr;
    idle = true;
    fading = false;
    if (!state.visible)
    {
        cell = home;
        Matrix4 parked;
        parked._41 = kParkedAt;
        parked._42 = kParkedAt;
        transform.SetWorldMatrix(parked);
        UpdateWorld(true, false);
        return;
    }
    planning = true;
    OnPathStep();
    planning = false;
    if (path.points.empty())
    {
        fading = true;
        fadeTimer = kFadeSeconds;
    }
}
