/*
 * Holds the vector operations that need a square root or arc cosine, each guarded against lengths
 * at or near zero.
 */
#include "engine/source/math/vector3.h"

#include <algorithm>

void Vector3::Normalize()
{
    const float length = Length();
    if (length > 0.00001f)
    {
        x /= length;
        y /= length;
        z /= length;
    }
}

float Vector3::AngleTo(const Vector3& other) const
{
    const float lengths = Length() * other.Length();
    // Written as a negation so that a NaN length also ends here.
    if (!(lengths > 0.0f))
    {
        return 0.0f;
    }
    // Rounding can push the cosine of parallel vectors just past 1, where
    // acos gives NaN.
    const float cosine = std::clamp(Dot(*this, other) / lengths, -1.0f, 1.0f);
    return std::acos(cosine);
}

Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p)
{
    Vector3 direction = b - a;
    const float length = direction.Length();
    if (length <= 0.00001f)
    {
        return a;
    }
    direction.Normalize();
    // The direction has unit length, so t is a distance: from (0,0,0) to (10,0,0), p = (3,4,0)
    // gives t = 3.
    const float t = Dot(direction, p - a);
    if (t < 0.0f)
    {
        return a;
    }
    if (t > length)
    {
        return b;
    }
    return a + direction * t;
}
