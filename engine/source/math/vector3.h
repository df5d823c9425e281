#pragma once

#include <cmath>
#include <type_traits>

// Square root in single precision.
inline float SqrtF(float x)
{
    return std::sqrt(x);
}

// Three floats, laid out exactly like the vectors handed to the renderer.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    float Length() const { return SqrtF(x * x + y * y + z * z); }

    constexpr float LengthSquared() const { return x * x + y * y + z * z; }

    // Leaves vectors of length 0.00001 or less as they are.
    void Normalize();

    // Angle in radians between this vector and another; 0 when either has
    // zero length.
    float AngleTo(const Vector3& other) const;

    constexpr Vector3& operator+=(const Vector3& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }

    constexpr Vector3& operator-=(const Vector3& other)
    {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }

    constexpr Vector3& operator*=(float factor)
    {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }

    constexpr bool operator==(const Vector3& other) const = default;
};

static_assert(sizeof(Vector3) == 12);
static_assert(std::is_standard_layout_v<Vector3> && std::is_trivially_copyable_v<Vector3>);

constexpr Vector3 operator+(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

constexpr Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

constexpr Vector3 operator-(const Vector3& a)
{
    return Vector3(-a.x, -a.y, -a.z);
}

constexpr Vector3 operator*(const Vector3& a, float factor)
{
    return Vector3(a.x * factor, a.y * factor, a.z * factor);
}

constexpr Vector3 operator*(float factor, const Vector3& a)
{
    return a * factor;
}

constexpr float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The point on the segment from a to b closest to p; a for a segment of
// (nearly) zero length.
Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);
