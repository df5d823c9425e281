#pragma once

#include <type_traits>

#include "engine/source/math/matrix4.h"

// x, y, z, w floats; a unit quaternion (sin(a/2) * axis, cos(a/2)) is a
// rotation by a about the axis.
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // A new quaternion is the identity rotation.
    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue)
    {
    }

    // Spherical interpolation from this (t = 0) to other (t = 1) along the
    // shorter arc; nearly equal rotations are interpolated linearly.
    Quaternion Slerp(const Quaternion& other, float t) const;

    // The rotation of a rotation matrix (its upper 3x3 part).
    void SetFromMatrix(const Matrix4& matrix);

    constexpr bool operator==(const Quaternion& other) const = default;
};

static_assert(sizeof(Quaternion) == 16);
static_assert(std::is_standard_layout_v<Quaternion> && std::is_trivially_copyable_v<Quaternion>);

constexpr Quaternion operator+(const Quaternion& a, const Quaternion& b)
{
    return Quaternion(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

constexpr Quaternion operator*(const Quaternion& a, float factor)
{
    return Quaternion(a.x * factor, a.y * factor, a.z * factor, a.w * factor);
}

constexpr float Dot(const Quaternion& a, const Quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
