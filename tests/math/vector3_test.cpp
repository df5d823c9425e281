/*
 * Checks the vector maths against fixed numbers: length and square root, normalising, the angle
 * between two vectors and the closest point on a segment. The later tests walk tables of inputs
 * and expected results that mix ordinary values with edge cases, such as zero vectors and points
 * beyond a segment's ends. The tests share no state, so their order does not matter.
 */
#include "engine/source/math/vector3.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/math/math_expect.h"

namespace
{

TEST(Vector3Test, LengthAndSqrt)
{
    EXPECT_FLOAT_EQ(5.0f, Vector3(3.0f, 4.0f, 0.0f).Length());
    EXPECT_FLOAT_EQ(3.0f, Vector3(1.0f, -2.0f, 2.0f).Length());
    EXPECT_FLOAT_EQ(0.0f, Vector3().Length());
    EXPECT_FLOAT_EQ(1.5f, SqrtF(2.25f));
}

TEST(Vector3Test, NormalizeScalesToUnitLengthAboveThreshold)
{
    struct Case
    {
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{3.0f, 4.0f, 0.0f}, {0.6f, 0.8f, 0.0f}},
        {{0.0f, 0.0f, -7.0f}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 0.0f, 0.00002f}, {0.0f, 0.0f, 1.0f}},
        // At or below 0.00001 the vector stays as it is.
        {{0.0f, 0.0f, 0.000001f}, {0.0f, 0.0f, 0.000001f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        Vector3 v = c.input;
        v.Normalize();
        // x is compared exactly, y and z within 4 ULPs, so the 0.6 of the first case has to come
        // out as the very float written in the table.
        EXPECT_EQ(c.expected.x, v.x);
        EXPECT_FLOAT_EQ(c.expected.y, v.y);
        EXPECT_FLOAT_EQ(c.expected.z, v.z);
    }
}

TEST(Vector3Test, AngleToIsFiniteForParallelAndZeroVectors)
{
    struct Case
    {
        Vector3 a;
        Vector3 b;
        float expected;
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, kPi / 2.0f},
        {{1.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}, kPi},
        {{1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, kPi / 4.0f},
        // Rounding puts this pair's cosine just above 1.
        {{0.74f, 1.22f, 0.4f}, {2.22f, 3.66f, 1.2f}, 0.0f},
        {{0.74f, 1.22f, 0.4f}, {-2.22f, -3.66f, -1.2f}, kPi},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases)
    {
        const float angle = c.a.AngleTo(c.b);
        EXPECT_TRUE(std::isfinite(angle));
        // Near a cosine of 1 a rounding error of 6e-8 already moves the angle by about 3.5e-4,
        // hence the wide tolerance.
        EXPECT_NEAR(c.expected, angle, 1e-3f);
    }
}

TEST(Vector3Test, ClosestPointOnSegment)
{
    const Vector3 a(0.0f, 0.0f, 0.0f);
    const Vector3 b(10.0f, 0.0f, 0.0f);
    struct Case
    {
        Vector3 p;
        Vector3 expected;
    };
    // Along the segment the points lie at -0.5, 1.5, 0.4 and exactly 1; the first two are clamped
    // to 0 and 1.
    const Case cases[] = {
        {{-5.0f, 3.0f, 0.0f}, a},
        {{15.0f, -3.0f, 0.0f}, b},
        {{4.0f, 3.0f, 2.0f}, {4.0f, 0.0f, 0.0f}},
        {{10.0f, 1.0f, 0.0f}, b},
    };
    for (const Case& c : cases)
    {
        ExpectVectorNear(c.expected, ClosestPointOnSegment(a, b, c.p));
    }

    // A segment of zero length gives its start, not NaN.
    const Vector3 point(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(point, ClosestPointOnSegment(point, point, Vector3(5.0f, 5.0f, 5.0f)));
}

} // namespace
