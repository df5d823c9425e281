#include "engine/source/math/quaternion.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/math/math_expect.h"

namespace
{

void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual)
{
    // q and -q are the same rotation.
    const float sign = Dot(expected, actual) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, sign * actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, sign * actual.z, 1e-5f);
    EXPECT_NEAR(expected.w, sign * actual.w, 1e-5f);
}

TEST(QuaternionTest, SetFromMatrixRecoversTheRotation)
{
    // Small angles take the trace branch; near half turns take the branch of
    // the largest diagonal element, one case for each axis.
    struct Case
    {
        Vector3 axis;
        float angle;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 0.0f}, {{1.0f, 2.0f, 3.0f}, 0.8f},  {{-1.0f, 0.5f, 0.2f}, -1.9f},
        {{1.0f, 0.1f, 0.2f}, 3.0f}, {{0.1f, 1.0f, -0.2f}, 3.0f}, {{0.2f, -0.1f, 1.0f}, 3.0f},
        {{0.0f, 1.0f, 0.0f}, kPi},
    };
    for (const Case& c : cases)
    {
        const Quaternion q = AxisAngleQuaternion(c.axis, c.angle);
        Matrix4 m;
        m.SetRotationQuaternion(q);
        Quaternion recovered;
        recovered.SetFromMatrix(m);
        ExpectSameRotation(q, recovered);
    }
}

TEST(QuaternionTest, SlerpEndsAndMiddle)
{
    const Quaternion from;
    const Quaternion to = AxisAngleQuaternion(Vector3(0.0f, 0.0f, 1.0f), kPi / 2.0f);

    ExpectSameRotation(from, from.Slerp(to, 0.0f));
    ExpectSameRotation(to, from.Slerp(to, 1.0f));
    ExpectSameRotation(AxisAngleQuaternion(Vector3(0.0f, 0.0f, 1.0f), kPi / 4.0f), from.Slerp(to, 0.5f));
    ExpectSameRotation(AxisAngleQuaternion(Vector3(0.0f, 0.0f, 1.0f), kPi / 8.0f), from.Slerp(to, 0.25f));

    // The other sign of the target is the same rotation: the shorter way is
    // taken and the result is the same.
    const Quaternion negated = to * -1.0f;
    const Quaternion viaNegated = from.Slerp(negated, 0.5f);
    const Quaternion direct = from.Slerp(to, 0.5f);
    EXPECT_NEAR(direct.x, viaNegated.x, 1e-6f);
    EXPECT_NEAR(direct.y, viaNegated.y, 1e-6f);
    EXPECT_NEAR(direct.z, viaNegated.z, 1e-6f);
    EXPECT_NEAR(direct.w, viaNegated.w, 1e-6f);
}

TEST(QuaternionTest, SlerpOfNearlyEqualRotationsIsLinear)
{
    const Quaternion from = AxisAngleQuaternion(Vector3(1.0f, 0.0f, 0.0f), 0.5f);
    const Quaternion to = AxisAngleQuaternion(Vector3(1.0f, 0.0f, 0.0f), 0.51f);
    const Quaternion middle = from.Slerp(to, 0.3f);
    const Quaternion linear = from * 0.7f + to * 0.3f;
    EXPECT_FLOAT_EQ(linear.x, middle.x);
    EXPECT_FLOAT_EQ(linear.w, middle.w);
    EXPECT_TRUE(std::isfinite(from.Slerp(from, 0.5f).w));
}

} // namespace
