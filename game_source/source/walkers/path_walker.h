#pragma once

// A figure that walks a path of points on the level's roads: the base of
// the workers (and later of the tourists and suitcases). The path comes
// from the running level's grid (cMapGrid::FindPath); the walker stands at
// the point of the distance it has walked, at a fixed depth.

#include <string>
#include <vector>

#include "engine/source/math/polyline.h"
#include "engine/source/math/vector3.h"
#include "engine/source/scene/game_object.h"

struct CellRect;

class cPathWalker : public cGameObject
{
public:
    // The depth every walker walks at: in front of the island's buildings
    // (the ground lies at 172, the buildings a little nearer) and just
    // behind the in-level panel (150) and every window, which walkers must
    // never cover.
    static constexpr float kWalkDepth = 152.0f;

    cPathWalker(const std::string& objectName, cGameObject* parent);
    ~cPathWalker() override;

    // The engine's update, then the walk: the position follows the distance;
    // the end of a path with points calls OnReachTarget and gives the walker
    // the visibility `showAtEnd`.
    void Update(float dt) override;

    virtual void OnReachTarget() {}
    virtual void OnPathStep() {}
    // Appends (x, y, 0).
    virtual void AddPathPoint(const Vector3& point);

    // A fresh start: no distance, no flags, no points.
    void ClearPath();
    // A fresh start at `start` (when given), then the grid's path from the
    // sources to the target on the running level; no points without one.
    void SetRoute(const std::vector<CellRect>& from, const CellRect& to, const Vector3* start = nullptr);

    float distance = 0.0f;
    bool stepPending = false;
    bool wasMoving = false;
    Polyline path;
    // Units per second.
    float speed = 100.0f;
    bool moving = true;
    bool showAtEnd = false;
};
