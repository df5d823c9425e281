/*
 * Compares vectors and matrices element by element within an absolute tolerance, and builds
 * quaternions from an axis and an angle. A mismatch doesn't stop the test, so the remaining
 * elements are still reported.
 */
#pragma once

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/source/math/matrix4.h"
#include "engine/source/math/quaternion.h"
#include "engine/source/math/vector3.h"

inline constexpr float kTolerance = 1e-5f;
inline constexpr float kPi = std::numbers::pi_v<float>;

inline void ExpectVectorNear(const Vector3& expected, const Vector3& actual, float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

inline void ExpectMatrixNear(const Matrix4& expected, const Matrix4& actual, float tolerance = kTolerance)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // Adding 1 turns the indices into the field name: row 3, column 0 is reported as _41.
            EXPECT_NEAR(expected(row, column), actual(row, column), tolerance)
                << "element _" << row + 1 << column + 1;
        }
    }
}

// The unit quaternion of a rotation about axis by angle.
inline Quaternion AxisAngleQuaternion(Vector3 axis, float angle)
{
    // Dividing by the length lets callers pass an axis of any length except zero.
    const float length = axis.Length();
    const float s = std::sin(angle * 0.5f) / length;
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}
