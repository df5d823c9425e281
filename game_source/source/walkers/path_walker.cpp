/*
 * Moves a figure along a polyline by the distance it has walked. A new route resets that distance
 * and the step flags before points are added; each Update with moving set then advances by speed *
 * dt, places the figure there and reports the end. Derived walkers shape this through the virtual
 * hooks, and through speed and moving, which are read afresh on every update.
 */
#include "game_source/source/walkers/path_walker.h"

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/map_grid/map_grid.h"

cPathWalker::cPathWalker(const std::string& objectName, cGameObject* parent) : cGameObject(objectName, parent)
{
}

cPathWalker::~cPathWalker() = default;

void cPathWalker::Update(float dt)
{
    cGameObject::Update(dt);
    if (moving)
    {
        distance += speed * dt;
        float at = distance;
        Vector3 point = path.GetPointAtDistance(at);
        Matrix4 world;
        world._41 = point.x;
        world._42 = point.y;
        world._43 = kWalkDepth;
        transform.SetWorldMatrix(world);
        UpdateWorld(true, false);
        // A path without points never counts as reached, so a walker without a route does not
        // arrive.
        if (!path.points.empty() && path.GetLength() <= distance)
        {
            OnReachTarget();
            object_steps::ShowNow(this, showAtEnd);
        }
    }
    // wasMoving still holds the previous update's value here, so a pending step waits until one
    // update has run with moving set.
    if (stepPending && wasMoving)
    {
        stepPending = false;
        OnPathStep();
    }
    wasMoving = moving;
}

void cPathWalker::AddPathPoint(const Vector3& point)
{
    path.AddPoint(Vector3(point.x, point.y, 0.0f));
}

void cPathWalker::ClearPath()
{
    distance = 0.0f;
    stepPending = false;
    wasMoving = false;
    path.Clear();
}

void cPathWalker::SetRoute(const std::vector<CellRect>& from, const CellRect& to, const Vector3* start)
{
    ClearPath();
    if (start != nullptr)
    {
        // Added directly, not through the virtual AddPathPoint, so an override that filters points
        // cannot drop the start.
        path.AddPoint(Vector3(start->x, start->y, 0.0f));
    }
    cMapGrid* grid = RunningLevelLink != nullptr ? RunningLevelLink->Grid() : nullptr;
    if (grid == nullptr)
    {
        return;
    }
    std::vector<Vector3> points;
    grid->FindPath(from, to, points);
    for (const Vector3& point : points)
    {
        AddPathPoint(point);
    }
}
