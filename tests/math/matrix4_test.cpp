/*
 * Checks matrix storage, products, inverses, rotations and aiming, partly against matrices worked
 * out by hand and partly by comparing two routes to the same result. Points are row vectors
 * throughout: the translation sits in the fourth row, and in a product the left matrix acts first.
 * Operations that change a matrix in place run on copies, which keeps the shared constant and the
 * case tables intact.
 */
#include "engine/source/math/matrix4.h"

#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

#include "engine/source/math/quaternion.h"
#include "tests/math/math_expect.h"

namespace
{

// clang-format off
const Matrix4 kCounting(1.0f, 2.0f, 3.0f, 4.0f,
                        5.0f, 6.0f, 7.0f, 8.0f,
                        9.0f, 10.0f, 11.0f, 12.0f,
                        13.0f, 14.0f, 15.0f, 16.0f);
// clang-format on

TEST(Matrix4Test, LayoutIsSixteenFloatsRowByRow)
{
    // Fixes a packed layout of 4 bytes per element and 16 per row, so _41 starts at 48. Reading
    // Data() as a flat array of 16 floats depends on this.
    EXPECT_EQ(0u, offsetof(Matrix4, _11));
    EXPECT_EQ(4u, offsetof(Matrix4, _12));
    EXPECT_EQ(16u, offsetof(Matrix4, _21));
    EXPECT_EQ(48u, offsetof(Matrix4, _41));
    EXPECT_EQ(60u, offsetof(Matrix4, _44));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(static_cast<float>(i + 1), kCounting.Data()[i]);
        // The flat index splits into row i / 4 and column i % 4: i = 6 is row 1, column 2, which
        // holds 7.
        EXPECT_EQ(static_cast<float>(i + 1), kCounting(i / 4, i % 4));
    }
    const Matrix4 copy(kCounting);
    EXPECT_EQ(kCounting, copy);
}

TEST(Matrix4Test, NewMatrixIsIdentity)
{
    const Matrix4 m;
    EXPECT_EQ(IdentityMatrix, m);
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_EQ(row == column ? 1.0f : 0.0f, m(row, column));
        }
    }
}

TEST(Matrix4Test, MultiplyAgainstHandComputedProducts)
{
    // clang-format off
    const Matrix4 b(2.0f, 0.0f, 0.0f, 0.0f,
                    0.0f, 1.0f, 0.0f, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f,
                    1.0f, 0.0f, 1.0f, 0.0f);
    // clang-format on
    // clang-format off
    const Matrix4 ab(6.0f, 2.0f, 4.0f, 3.0f,
                     18.0f, 6.0f, 8.0f, 7.0f,
                     30.0f, 10.0f, 12.0f, 11.0f,
                     42.0f, 14.0f, 16.0f, 15.0f);
    // clang-format on
    // clang-format off
    const Matrix4 ba(2.0f, 4.0f, 6.0f, 8.0f,
                     5.0f, 6.0f, 7.0f, 8.0f,
                     13.0f, 14.0f, 15.0f, 16.0f,
                     10.0f, 12.0f, 14.0f, 16.0f);
    // clang-format on

    Matrix4 out;
    // The first element of ab is row (1, 2, 3, 4) times column (2, 0, 0, 1), or 2 + 4 = 6. In ba
    // the last row adds rows 1 and 3 of kCounting, starting with 1 + 9 = 10. The two orders
    // differ, so swapped operands are caught.
    kCounting.Multiply(b, out);
    EXPECT_EQ(ab, out);
    b.Multiply(kCounting, out);
    EXPECT_EQ(ba, out);
    EXPECT_EQ(ab, kCounting * b);

    // The output may be either operand.
    Matrix4 left = kCounting;
    // Writing elements straight into the output would overwrite inputs that later elements still
    // need. This call aliases the left operand, and the one below aliases the right.
    left.Multiply(b, left);
    EXPECT_EQ(ab, left);
    Matrix4 right = kCounting;
    b.Multiply(right, right);
    EXPECT_EQ(ba, right);
}

TEST(Matrix4Test, MultiplyAppliesTheLeftMatrixFirst)
{
    Matrix4 translation;
    translation.SetTranslation(Vector3(1.0f, 0.0f, 0.0f));
    Matrix4 rotation;
    rotation.SetRotationZ(kPi / 2.0f);

    // Move to (1, 0, 0), then turn a quarter about Z: (0, 1, 0).
    ExpectVectorNear(Vector3(0.0f, 1.0f, 0.0f), TransformPoint(Vector3(), translation * rotation));
    // Turn first (the origin stays), then move.
    ExpectVectorNear(Vector3(1.0f, 0.0f, 0.0f), TransformPoint(Vector3(), rotation * translation));
}

TEST(Matrix4Test, InvertAgainstHandComputedInverses)
{
    struct Case
    {
        Matrix4 m;
        Matrix4 inverse;
    };
    // In the scaled case each part of the translation is negated and divided by its scale: -1/2,
    // -2/4 and -3/8. The block (1, 2, 3, 4) has determinant 4 - 6 = -2, which gives -2, 1, 1.5 and
    // -0.5.
    const Case cases[] = {
        {IdentityMatrix, IdentityMatrix},
        {Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1),
         Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1)},
        {Matrix4(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1),
         Matrix4(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1)},
        {Matrix4(1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         Matrix4(-2, 1, 0, 0, 1.5f, -0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        // A permutation with a sign: rows and columns all mixed.
        {Matrix4(0, 0, 0, 2, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 4, 0),
         Matrix4(0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0.25f, 0.5f, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Matrix4 m = c.m;
        m.Invert();
        ExpectMatrixNear(c.inverse, m);
    }
}

TEST(Matrix4Test, InverseTimesMatrixIsIdentity)
{
    Matrix4 rotation;
    rotation.SetRotationAxis(Vector3(1.0f, 2.0f, -3.0f), 0.7f);
    const Matrix4 scaled(3.0f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 2.0f, 0, 0, 0, 0, 1.0f);
    Matrix4 moved;
    moved.SetTranslation(Vector3(-4.0f, 10.0f, 2.5f));
    const Matrix4 projection(1.3f, 0, 0, 0, 0, 1.7f, 0, 0, 0, 0, 1.01f, 1.0f, 0, 0, -1.01f, 0);
    // Dense, so that every cofactor term counts.
    const Matrix4 generic(2, -1, 1, 3, 1, 4, -2, 5, 3, 5, 1, -1, 3, -2, 2, 1);

    // The projection product has a last column other than (0, 0, 0, 1), so an inverse that assumes
    // a plain rotation, scale and translation would fail on it.
    const Matrix4 cases[] = {rotation, scaled * rotation * moved, moved * projection, generic};
    for (const Matrix4& m : cases)
    {
        Matrix4 inverse = m;
        inverse.Invert();
        // Both orders are checked, with a looser tolerance because the rounding of the inverse and
        // of the product add up.
        ExpectMatrixNear(IdentityMatrix, inverse * m, 1e-4f);
        ExpectMatrixNear(IdentityMatrix, m * inverse, 1e-4f);
    }
}

TEST(Matrix4Test, InvertLeavesSingularMatrixUnchanged)
{
    const Matrix4 zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // In kCounting the first and third rows add up to twice the second, so its determinant is 0.
    // The last case has a zero third row although the rest looks like an ordinary translation.
    const Matrix4 cases[] = {kCounting, zero, Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 6, 7, 1)};
    for (const Matrix4& singular : cases)
    {
        Matrix4 m = singular;
        m.Invert();
        // The exact comparison also rules out a partly written result.
        EXPECT_EQ(singular, m);
    }
}

TEST(Matrix4Test, Transpose)
{
    Matrix4 m = kCounting;
    m.Transpose();
    EXPECT_EQ(Matrix4(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16), m);
}

TEST(Matrix4Test, RotationsAgainstHandComputedMatrices)
{
    // Quarter turns, left-handed, row vectors.
    struct Case
    {
        Vector3 axis;
        Matrix4 expected;
    };
    // Each of the first three rows shows where an axis goes. The quarter turn about Z sends x to
    // y, hence (0, 1, 0), and y to -x, hence (-1, 0, 0).
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1)},
        {{0.0f, 1.0f, 0.0f}, Matrix4(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1)},
        {{0.0f, 0.0f, 1.0f}, Matrix4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        // The axis is normalised first.
        {{0.0f, 0.0f, 5.0f}, Matrix4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        Matrix4 m;
        m.SetRotationAxis(c.axis, kPi / 2.0f);
        ExpectMatrixNear(c.expected, m);
    }

    // A third of a turn about (1, 1, 1) cycles the axes: x -> y -> z -> x.
    Matrix4 cycle;
    cycle.SetRotationAxis(Vector3(1.0f, 1.0f, 1.0f), 2.0f * kPi / 3.0f);
    ExpectMatrixNear(Matrix4(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1), cycle);

    for (float angle : {0.0f, 0.3f, -1.2f, kPi})
    {
        Matrix4 z;
        z.SetRotationZ(angle);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Exact equality holds only if SetRotationZ stores the plain sine and cosine of the angle.
        // The general axis version below does more arithmetic and so gets a tolerance.
        EXPECT_EQ(Matrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), z);
        Matrix4 axis;
        axis.SetRotationAxis(Vector3(0.0f, 0.0f, 1.0f), angle);
        ExpectMatrixNear(z, axis);
    }
}

TEST(Matrix4Test, RotationAxisEqualsTheQuaternionMatrix)
{
    // The last two axes are not of unit length. The routes still agree because AxisAngleQuaternion
    // divides by the length and SetRotationAxis normalises. The angles include a negative one and
    // one close to a half turn.
    const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-0.3f, 0.8f, -0.1f}};
    const float angles[] = {0.0f, 0.25f, 1.0f, -2.0f, 3.1f};
    for (const Vector3& axis : axes)
    {
        for (float angle : angles)
        {
            Matrix4 fromAxis;
            fromAxis.SetRotationAxis(axis, angle);
            Matrix4 fromQuaternion;
            fromQuaternion.SetRotationQuaternion(AxisAngleQuaternion(axis, angle));
            ExpectMatrixNear(fromAxis, fromQuaternion);
        }
    }
}

TEST(Matrix4Test, SetTranslationAndRotateAxis)
{
    // Starting from a full matrix shows that SetTranslation replaces all sixteen elements and not
    // just the fourth row.
    Matrix4 m = kCounting;
    m.SetTranslation(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1), m);

    // this x rotation: the translation turns with the rest.
    m.RotateAxis(Vector3(0.0f, 0.0f, 1.0f), kPi / 2.0f);
    // The quarter turn maps (x, y) to (-y, x), so the translation (1, 2, 3) becomes (-2, 1, 3).
    ExpectMatrixNear(Matrix4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, -2, 1, 3, 1), m);
}

TEST(Matrix4Test, TransformPointDoesNotDivideByW)
{
    // For the point (1, 2, 3) w comes to 1 + 2 = 3. A division would turn the x of 11 into about
    // 3.67, so the test notices one.
    const Matrix4 m(1, 0, 0, 1, 0, 2, 0, 0, 0, 0, 3, 0, 10, 20, 30, 2);
    ExpectVectorNear(Vector3(11.0f, 24.0f, 39.0f), TransformPoint(Vector3(1.0f, 2.0f, 3.0f), m));
}

TEST(Matrix4Test, OrientTowardTurnsTheZAxisToTheTarget)
{
    const Vector3 position(1.0f, -2.0f, 3.0f);
    // For the two targets along Z and for the position itself, the cross product of Z and the
    // direction is zero and gives no axis to turn about. These cases need their own handling.
    const Vector3 targets[] = {
        {1.0f, -2.0f, 50.0f},  // straight along +Z: no turn at all
        {1.0f, -2.0f, -50.0f}, // straight along -Z: half a turn about Y
        {9.0f, -2.0f, 3.0f},   {1.0f, 5.0f, 3.0f},
        {4.0f, 2.0f, -7.0f},   {1.0f, -2.0f, 3.0f}, // the position itself: stays unturned
    };
    for (const Vector3& target : targets)
    {
        Matrix4 m;
        m.SetRotationAxis(Vector3(0.3f, 1.0f, 0.2f), 1.0f); // any old rotation is dropped
        // OrientToward measures the direction from the position in the fourth row, so this must be
        // set before the call.
        m._41 = position.x;
        m._42 = position.y;
        m._43 = position.z;
        m.OrientToward(target);

        for (int i = 0; i < 16; ++i)
        {
            // Normalising a zero-length axis could produce NaN, which this check catches in any
            // element.
            EXPECT_TRUE(std::isfinite(m.Data()[i]));
        }
        EXPECT_EQ(position.x, m._41);
        EXPECT_EQ(position.y, m._42);
        EXPECT_EQ(position.z, m._43);
        EXPECT_EQ(1.0f, m._44);

        Vector3 direction = target - position;
        direction.Normalize();
        // A target at the position leaves no direction to compare with, so the expected one is the
        // unturned Z axis.
        if (direction.Length() == 0.0f)
        {
            direction = Vector3(0.0f, 0.0f, 1.0f);
        }
        // Subtracting the position removes the translation and leaves only the turned Z axis.
        ExpectVectorNear(direction, TransformPoint(Vector3(0.0f, 0.0f, 1.0f), m) - position);
    }

    Matrix4 ahead;
    ahead.SetTranslation(Vector3(0.0f, 0.0f, -1000.0f));
    ahead.OrientToward(Vector3());
    EXPECT_EQ(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1000, 1), ahead);

    Matrix4 behind;
    behind.OrientToward(Vector3(0.0f, 0.0f, -1.0f));
    Matrix4 halfTurn;
    halfTurn.SetRotationAxis(Vector3(0.0f, 1.0f, 0.0f), kPi);
    // The half turn must match bit for bit. The ideal matrix below needs a tolerance, because the
    // sine of pi rounded to a float is not quite 0.
    EXPECT_EQ(halfTurn, behind);
    ExpectMatrixNear(Matrix4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1), behind);
}

} // namespace
