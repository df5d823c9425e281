/*
 * Checks that six clip planes are taken from a matrix with the right signs and that boxes are kept
 * or culled by them. FromMatrix must run first, because it fills the planes that IntersectsBox
 * tests against. The normals point inward, so a point inside the volume gives a value of zero or
 * more for each plane. One test pins the raw coefficients, and the other two try boxes against a
 * perspective and an orthographic volume.
 */
#include "engine/source/math/frustum.h"

#include <gtest/gtest.h>

namespace
{

// Exact comparison works because the inputs are small whole numbers. It also pins the planes as
// unscaled: their normals are not brought to unit length.
void ExpectPlane(float a, float b, float c, float d, const Plane& plane)
{
    EXPECT_EQ(a, plane.a);
    EXPECT_EQ(b, plane.b);
    EXPECT_EQ(c, plane.c);
    EXPECT_EQ(d, plane.d);
}

// Left-handed perspective projection with depth mapped to [0, 1]: 90 degrees
// wide and high, near 1, far 100. The camera sits at the origin looking
// along +z.
// clang-format off
Matrix4 Perspective()
{
    // With these values z = 1 gives depth 0, and z = 100 gives 100 / 100 = 1 after the division by
    // w, which equals z. The side planes lie at |x| = z and |y| = z.
    const float zn = 1.0f;
    const float zf = 100.0f;
    return Matrix4(1, 0, 0, 0,
                   0, 1, 0, 0,
                   0, 0, zf / (zf - zn), 1,
                   0, 0, -zn * zf / (zf - zn), 0);
}
// clang-format on

TEST(FrustumTest, PlanesComeFromTheColumnsInOrder)
{
    Frustum frustum;
    frustum.FromMatrix(Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
    // Left is the fourth column plus the first: 4 + 1 = 5, 8 + 5 = 13 and so on. Right subtracts
    // the first, top subtracts the second, bottom adds it, and far subtracts the third. Near is
    // the third column alone, as depth starts at 0.
    ExpectPlane(5, 13, 21, 29, frustum.planes[FrustumLeft]);
    ExpectPlane(3, 3, 3, 3, frustum.planes[FrustumRight]);
    ExpectPlane(2, 2, 2, 2, frustum.planes[FrustumTop]);
    ExpectPlane(6, 14, 22, 30, frustum.planes[FrustumBottom]);
    ExpectPlane(1, 1, 1, 1, frustum.planes[FrustumFar]);
    ExpectPlane(3, 7, 11, 15, frustum.planes[FrustumNear]);

    // Clip space itself: -1 <= x, y <= 1 and 0 <= z <= 1.
    frustum.FromMatrix(IdentityMatrix);
    ExpectPlane(1, 0, 0, 1, frustum.planes[FrustumLeft]);
    ExpectPlane(-1, 0, 0, 1, frustum.planes[FrustumRight]);
    ExpectPlane(0, -1, 0, 1, frustum.planes[FrustumTop]);
    ExpectPlane(0, 1, 0, 1, frustum.planes[FrustumBottom]);
    ExpectPlane(0, 0, -1, 1, frustum.planes[FrustumFar]);
    ExpectPlane(0, 0, 1, 0, frustum.planes[FrustumNear]);
}

TEST(FrustumTest, CullsBoxesOutsideThePerspectiveVolume)
{
    Frustum frustum;
    frustum.FromMatrix(Perspective());
    struct Case
    {
        const char* name;
        BoundingBox box;
        bool expected;
    };
    // Each culled box lies wholly beyond at least one plane; a box that crosses a plane is kept.
    // At z = 10 the volume reaches x = -10, so -15 to -5 straddles it. The last box has no corner
    // inside the volume, so a test that only looked for corners inside would wrongly drop it.
    const Case cases[] = {
        {"in front", BoundingBox(Vector3(-1, -1, 9), Vector3(1, 1, 11)), true},
        {"beyond far", BoundingBox(Vector3(-1, -1, 101), Vector3(1, 1, 110)), false},
        {"before near", BoundingBox(Vector3(-0.1f, -0.1f, 0.2f), Vector3(0.1f, 0.1f, 0.5f)), false},
        {"behind the camera", BoundingBox(Vector3(-1, -1, -10), Vector3(1, 1, -5)), false},
        {"left", BoundingBox(Vector3(-30, -1, 9), Vector3(-20, 1, 11)), false},
        {"right", BoundingBox(Vector3(20, -1, 9), Vector3(30, 1, 11)), false},
        {"above", BoundingBox(Vector3(-1, 20, 9), Vector3(1, 30, 11)), false},
        {"below", BoundingBox(Vector3(-1, -30, 9), Vector3(1, -20, 11)), false},
        {"straddles left", BoundingBox(Vector3(-15, -1, 9), Vector3(-5, 1, 11)), true},
        {"straddles near", BoundingBox(Vector3(-0.1f, -0.1f, 0.5f), Vector3(0.1f, 0.1f, 2)), true},
        {"straddles far", BoundingBox(Vector3(-1, -1, 99), Vector3(1, 1, 150)), true},
        {"holds the whole volume", BoundingBox(Vector3(-500, -500, -500), Vector3(500, 500, 500)), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, frustum.IntersectsBox(c.box)) << c.name;
    }
}

TEST(FrustumTest, DepthFollowsTheZeroToOneConvention)
{
    // Orthographic, 20 x 20, near 1, far 100. In a -1..1 depth convention
    // the near plane of this matrix would lie at z = -98.
    // clang-format off
    const Matrix4 ortho(0.1f, 0, 0, 0,
                        0, 0.1f, 0, 0,
                        0, 0, 1.0f / 99.0f, 0,
                        0, 0, -1.0f / 99.0f, 1);
    // clang-format on
    Frustum frustum;
    frustum.FromMatrix(ortho);
    // Depth is (z - 1) / 99, so this box spans about -0.11 to -0.06. A range starting at -1 would
    // let it through.
    EXPECT_FALSE(frustum.IntersectsBox(BoundingBox(Vector3(-1, -1, -10), Vector3(1, 1, -5))));
    // The near plane at z = 1 falls between this box, which ends at 0.9, and the next, which ends
    // at 1.1.
    EXPECT_FALSE(frustum.IntersectsBox(BoundingBox(Vector3(-1, -1, 0), Vector3(1, 1, 0.9f))));
    EXPECT_TRUE(frustum.IntersectsBox(BoundingBox(Vector3(-1, -1, 0), Vector3(1, 1, 1.1f))));
    EXPECT_TRUE(frustum.IntersectsBox(BoundingBox(Vector3(-1, -1, 50), Vector3(1, 1, 51))));
    // The right plane is at x = 10, since 0.1 * 10 = 1, so a box from x = 11 is outside.
    EXPECT_FALSE(frustum.IntersectsBox(BoundingBox(Vector3(11, -1, 50), Vector3(12, 1, 51))));
}

} // namespace
