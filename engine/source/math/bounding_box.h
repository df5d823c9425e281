#pragma once

#include <cfloat>
#include <cstdint>
#include <type_traits>

#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"

// Axis-aligned box. The empty box has min at +FLT_MAX and max at -FLT_MAX,
// so the first point added becomes the whole box.
struct BoundingBox
{
    Vector3 min{FLT_MAX, FLT_MAX, FLT_MAX};
    Vector3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};

    constexpr BoundingBox() = default;
    constexpr BoundingBox(const Vector3& minValue, const Vector3& maxValue) : min(minValue), max(maxValue) {}

    constexpr void Reset() { *this = BoundingBox(); }

    void SetFromPoints(const Vector3& a, const Vector3& b);
    void AddPoint(const Vector3& p);

    constexpr Vector3 GetSize() const { return max - min; }

    constexpr Vector3 GetCenter() const { return (min + max) * 0.5f; }

    // Corners 0..7 in a fixed order; any index above 7 gives corner 7 (max).
    Vector3 GetCorner(int index) const;

    // Replaces the box by the box around its eight transformed corners.
    void Transform(const Matrix4& matrix);

    // True when the boxes overlap or touch on all three axes.
    bool Intersects(const BoundingBox& other) const;

    // Separating-axis test of the segment from origin to origin + vector.
    // The face tests use the whole segment length, so a segment ending just
    // short of the box may still count as a hit; the mouse-ray tests rely on
    // that.
    bool IntersectsSegment(const Vector3& origin, const Vector3& vector) const;

    // The point on the outline of the bottom rectangle (at min.z) closest
    // to p.
    Vector3 ClosestOutlinePoint(const Vector3& p) const;

    constexpr bool operator==(const BoundingBox& other) const = default;
};

static_assert(sizeof(BoundingBox) == 24);
static_assert(std::is_standard_layout_v<BoundingBox> && std::is_trivially_copyable_v<BoundingBox>);

// The shared empty box, valid before any other static is built.
inline constexpr BoundingBox EmptyBoundingBox{};

// The part of a scene object's transform that is set up with the matrix:
// a matrix, a box, a counter and a scale.
struct TransformBlock
{
    Matrix4 matrix;
    BoundingBox bounds;
    int32_t counter = 0;
    float scale = 1.0f;

    // Identity, empty box, 0 and 1.
    void Init();
};
