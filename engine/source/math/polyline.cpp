/*
 * Builds a path point by point, storing with each point the length range of the segment that leads
 * to it, and turns a distance back into a position by searching those ranges. The closing segment
 * of a closed path is stored like the others, so the search treats it the same way.
 */
#include "engine/source/math/polyline.h"

#include <cmath>

void Polyline::AddPoint(const Vector3& p)
{
    if (!closed)
    {
        if (points.empty())
        {
            points.push_back(PolylinePoint{p, 0.0f, 0.0f});
            return;
        }
        const PolylinePoint& last = points.back();
        const float start = last.endLength;
        const float end = start + (p - last.position).Length();
        points.push_back(PolylinePoint{p, start, end});
        return;
    }

    if (points.size() < 2)
    {
        // The point and its closing copy.
        points.clear();
        points.push_back(PolylinePoint{p, 0.0f, 0.0f});
        points.push_back(PolylinePoint{p, 0.0f, 0.0f});
        return;
    }

    // The closing copy becomes the new point, then the path is closed again.
    PolylinePoint& closing = points.back();
    const Vector3 previous = points[points.size() - 2].position;
    closing.position = p;
    closing.endLength = closing.startLength + (p - previous).Length();
    // Copied out before push_back, which may reallocate and invalidate the closing reference.
    const float start = closing.endLength;
    const Vector3 first = points.front().position;
    // Closed path (0,0,0), (3,0,0), (3,4,0): the end lengths are 0, 3, 7 and, for the closing
    // copy, 12.
    points.push_back(PolylinePoint{first, start, start + (first - p).Length()});
}

Vector3 Polyline::GetPointAtDistance(float& distance) const
{
    if (closed && !points.empty() && points.back().endLength != 0.0f)
    {
        // With a total of 12, a distance of 14 becomes 2.
        distance = std::fmod(distance, points.back().endLength);
    }

    for (size_t i = 0; i < points.size(); ++i)
    {
        const PolylinePoint& point = points[i];
        if (point.startLength <= distance && distance <= point.endLength)
        {
            const float segment = point.endLength - point.startLength;
            // The first point has no predecessor, and a tiny segment would make the division
            // unstable.
            if (i > 0 && segment > 0.0001f)
            {
                const Vector3& from = points[i - 1].position;
                return from + (point.position - from) * ((distance - point.startLength) / segment);
            }
            return point.position;
        }
    }
    return points.empty() ? Vector3() : points.back().position;
}
