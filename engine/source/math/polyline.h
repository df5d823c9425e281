#pragma once

#include <vector>

#include "engine/source/math/vector3.h"

struct PolylinePoint
{
    Vector3 position;
    float startLength = 0.0f; // path length at the previous point
    float endLength = 0.0f;   // path length at this point
};

// A path of points with their running lengths. A closed path always ends
// with a copy of its first point.
class Polyline
{
public:
    explicit Polyline(bool isClosed = false) : closed(isClosed) {}

    void AddPoint(const Vector3& p);

    void Clear() { points.clear(); }

    // The point at that distance along the path. On a closed path the
    // distance wraps around the total length, and the wrapped value is
    // written back.
    Vector3 GetPointAtDistance(float& distance) const;

    // Length of the whole path (the last point's end length).
    float GetLength() const { return points.empty() ? 0.0f : points.back().endLength; }

    std::vector<PolylinePoint> points;
    bool closed = false;
};
