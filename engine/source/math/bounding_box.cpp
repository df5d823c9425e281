/*
 * Builds axis-aligned boxes from points and tests them against boxes, segments and points. Growth
 * keeps the smaller and larger coordinate per axis, so an inverted empty box needs no special
 * case, and transforming a box feeds its corners through AddPoint into a fresh one.
 */
#include "engine/source/math/bounding_box.h"

#include <algorithm>
#include <cmath>

void BoundingBox::SetFromPoints(const Vector3& a, const Vector3& b)
{
    min = Vector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    max = Vector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

void BoundingBox::AddPoint(const Vector3& p)
{
    min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

Vector3 BoundingBox::GetCorner(int index) const
{
    switch (index)
    {
    case 0:
        return Vector3(min.x, min.y, min.z);
    case 1:
        return Vector3(min.x, min.y, max.z);
    case 2:
        return Vector3(max.x, min.y, min.z);
    case 3:
        return Vector3(min.x, max.y, min.z);
    case 4:
        return Vector3(max.x, max.y, min.z);
    case 5:
        return Vector3(max.x, min.y, max.z);
    case 6:
        return Vector3(min.x, max.y, max.z);
    default:
        return Vector3(max.x, max.y, max.z);
    }
}

// The result is gathered in a separate box because GetCorner still reads the old limits. Repeated
// rotations inflate the box: a unit square turned by 45 degrees gets sides of about 1.41, and
// turning it back gives 2.
void BoundingBox::Transform(const Matrix4& matrix)
{
    BoundingBox result;
    for (int i = 0; i < 8; ++i)
    {
        result.AddPoint(TransformPoint(GetCorner(i), matrix));
    }
    *this = result;
}

bool BoundingBox::Intersects(const BoundingBox& other) const
{
    return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y && max.y >= other.min.y &&
           min.z <= other.max.z && max.z >= other.min.z;
}

bool BoundingBox::IntersectsSegment(const Vector3& origin, const Vector3& vector) const
{
    const Vector3 c = GetCenter();
    const Vector3 e = GetSize() * 0.5f;
    const Vector3 middle = origin + vector * 0.5f;
    const Vector3 t = c - middle;
    const float length = vector.Length();
    Vector3 d = vector;
    d.Normalize();

    // With half size 1 at the origin and a segment from x = -4 to x = -2, t.x is 3 and the limit
    // is 2 * 1 + 1 = 3, so this axis does not reject it.
    if (std::fabs(t.x) > length * std::fabs(d.x) + e.x)
    {
        return false;
    }
    if (std::fabs(t.y) > length * std::fabs(d.y) + e.y)
    {
        return false;
    }
    if (std::fabs(t.z) > length * std::fabs(d.z) + e.z)
    {
        return false;
    }
    // The last three tests use the cross products of the direction with the box axes. They reject
    // a diagonal line that passes a corner although its extents overlap the box.
    if (std::fabs(t.y * d.z - t.z * d.y) > e.y * std::fabs(d.z) + e.z * std::fabs(d.y))
    {
        return false;
    }
    if (std::fabs(t.z * d.x - t.x * d.z) > e.x * std::fabs(d.z) + e.z * std::fabs(d.x))
    {
        return false;
    }
    if (std::fabs(t.x * d.y - t.y * d.x) > e.x * std::fabs(d.y) + e.y * std::fabs(d.x))
    {
        return false;
    }
    return true;
}

Vector3 BoundingBox::ClosestOutlinePoint(const Vector3& p) const
{
    const float z = min.z;
    const Vector3 edges[4][2] = {
        {Vector3(min.x, min.y, z), Vector3(min.x, max.y, z)},
        {Vector3(min.x, min.y, z), Vector3(max.x, min.y, z)},
        {Vector3(min.x, max.y, z), Vector3(max.x, max.y, z)},
        {Vector3(max.x, min.y, z), Vector3(max.x, max.y, z)},
    };

    Vector3 best;
    float bestDistance = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 candidate = ClosestPointOnSegment(edges[i][0], edges[i][1], p);
        const float distance = (candidate - p).LengthSquared();
        // Strictly smaller, so the earlier edge wins a tie.
        if (i == 0 || distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

void TransformBlock::Init()
{
    matrix = IdentityMatrix;
    // Empty rather than zero-sized, so that points added later do not drag the origin into the
    // box.
    bounds = EmptyBoundingBox;
    counter = 0;
    scale = 1.0f;
}
