/*
 * Blends two rotations and recovers a quaternion from a matrix. The formulas expect unit
 * quaternions and a matrix without scale, and the results are not normalised here.
 */
#include "engine/source/math/quaternion.h"

#include <cmath>

Quaternion Quaternion::Slerp(const Quaternion& other, float t) const
{
    Quaternion target = other;
    float cosine = Dot(*this, other);
    if (cosine < 0.0f)
    {
        // q and -q are the same rotation; take the shorter way round.
        target = target * -1.0f;
        cosine = -cosine;
    }

    float fromWeight = 1.0f - t;
    float toWeight = t;
    // Near-parallel rotations would divide by a sine close to 0, so they keep the linear weights.
    // This also keeps a cosine rounded above 1 away from acos.
    if (1.0f - cosine > 0.001f)
    {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        fromWeight = std::sin((1.0f - t) * angle) / sine;
        toWeight = std::sin(t * angle) / sine;
    }
    return *this * fromWeight + target * toWeight;
}

void Quaternion::SetFromMatrix(const Matrix4& m)
{
    const float trace = m._11 + m._22 + m._33;
    // Each branch takes one component from the diagonal and divides by it, chosen so that it is
    // not near 0. A half turn about x has trace -1 and takes the second branch: s = 4, x = 1, w =
    // 0.
    if (trace > 0.0f)
    {
        const float s = SqrtF(trace + 1.0f) * 2.0f; // 4w
        w = 0.25f * s;
        x = (m._23 - m._32) / s;
        y = (m._31 - m._13) / s;
        z = (m._12 - m._21) / s;
    }
    else if (m._11 > m._22 && m._11 > m._33)
    {
        const float s = SqrtF(1.0f + m._11 - m._22 - m._33) * 2.0f; // 4x
        x = 0.25f * s;
        y = (m._12 + m._21) / s;
        z = (m._13 + m._31) / s;
        w = (m._23 - m._32) / s;
    }
    else if (m._22 > m._33)
    {
        const float s = SqrtF(1.0f + m._22 - m._11 - m._33) * 2.0f; // 4y
        x = (m._12 + m._21) / s;
        y = 0.25f * s;
        z = (m._23 + m._32) / s;
        w = (m._31 - m._13) / s;
    }
    else
    {
        const float s = SqrtF(1.0f + m._33 - m._11 - m._22) * 2.0f; // 4z
        x = (m._13 + m._31) / s;
        y = (m._23 + m._32) / s;
        z = 0.25f * s;
        w = (m._12 - m._21) / s;
    }
}
