/*
 * Compares box operations with values worked out by hand: growth from the empty state, corner
 * numbering, transforms, overlap, segment hits, the nearest outline point and the reset of a
 * TransformBlock. The table-driven tests run one call over a list of cases. Results that may pick
 * up rounding, such as those of rotations, go through ExpectVectorNear, while the others are
 * compared exactly. The shared box is const, so a test that changes a box works on its own copy.
 */
#include "engine/source/math/bounding_box.h"

#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/math/math_expect.h"

namespace
{

// The sides have different lengths (1, 2 and 3), so a result with two axes swapped can't pass by
// accident.
const BoundingBox kUnitBox(Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 2.0f, 3.0f));

TEST(BoundingBoxTest, EmptyBoxAndGrowing)
{
    BoundingBox box;
    // The empty box is inside out: min holds the largest float and max the lowest. Any ordinary
    // first point is then below min and above max, so it sets both ends without a special case.
    EXPECT_EQ(Vector3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), box.min);
    EXPECT_EQ(Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX), box.max);
    EXPECT_EQ(box, EmptyBoundingBox);

    box.AddPoint(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f), box.min);
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f), box.max);

    // Only x falls and y rises here: min.x goes from 1 to -1 and max.y from 2 to 5. The size is
    // then (2, 3, 0), and the centre's y is (2 + 5) / 2 = 3.5.
    box.AddPoint(Vector3(-1.0f, 5.0f, 3.0f));
    EXPECT_EQ(Vector3(-1.0f, 2.0f, 3.0f), box.min);
    EXPECT_EQ(Vector3(1.0f, 5.0f, 3.0f), box.max);
    EXPECT_EQ(Vector3(2.0f, 3.0f, 0.0f), box.GetSize());
    EXPECT_EQ(Vector3(0.0f, 3.5f, 3.0f), box.GetCenter());

    box.Reset();
    EXPECT_EQ(EmptyBoundingBox, box);

    // Neither point is the lower one on every axis, so each component must be sorted by itself: x
    // is swapped, y and z are not.
    box.SetFromPoints(Vector3(4.0f, -1.0f, 2.0f), Vector3(-4.0f, 1.0f, 7.0f));
    EXPECT_EQ(Vector3(-4.0f, -1.0f, 2.0f), box.min);
    EXPECT_EQ(Vector3(4.0f, 1.0f, 7.0f), box.max);
}

TEST(BoundingBoxTest, GetCornerOrder)
{
    // The order is not a binary count. Index 0 is min; 1, 2 and 3 move to max in z, x and y; 4, 5
    // and 6 do so in xy, xz and yz; 7 is max.
    const Vector3 expected[] = {
        {0, 0, 0}, {0, 0, 3}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 0, 3}, {0, 2, 3}, {1, 2, 3},
    };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(expected[i], kUnitBox.GetCorner(i)) << "corner " << i;
    }
    // An index past 7 gives the max corner too, so no index above the range fails.
    EXPECT_EQ(kUnitBox.max, kUnitBox.GetCorner(8));
    EXPECT_EQ(kUnitBox.max, kUnitBox.GetCorner(1000));
}

TEST(BoundingBoxTest, TransformBoundsTheTransformedCorners)
{
    Matrix4 translation;
    translation.SetTranslation(Vector3(10.0f, 20.0f, 30.0f));
    Matrix4 quarterTurn;
    quarterTurn.SetRotationZ(kPi / 2.0f);
    Matrix4 eighthTurn;
    eighthTurn.SetRotationZ(kPi / 4.0f);
    // This is both the sine and the cosine of 45 degrees, about 0.7071. The corner (1, 1) turns to
    // (0, 2r), about (0, 1.414), which sets the half width of the expected box.
    const float r = std::sqrt(0.5f);

    struct Case
    {
        BoundingBox box;
        Matrix4 matrix;
        BoundingBox expected;
    };
    const Case cases[] = {
        {kUnitBox, translation, BoundingBox(Vector3(10, 20, 30), Vector3(11, 22, 33))},
        // (x, y) -> (-y, x)
        {kUnitBox, quarterTurn, BoundingBox(Vector3(-2, 0, 0), Vector3(0, 1, 3))},
        // A turned box grows to hold its corners.
        {BoundingBox(Vector3(-1, -1, 0), Vector3(1, 1, 1)), eighthTurn,
         BoundingBox(Vector3(-2 * r, -2 * r, 0), Vector3(2 * r, 2 * r, 1))},
    };
    for (const Case& c : cases)
    {
        // Transform changes the box in place and the table is const, so it needs a copy.
        BoundingBox box = c.box;
        box.Transform(c.matrix);
        ExpectVectorNear(c.expected.min, box.min);
        ExpectVectorNear(c.expected.max, box.max);
    }
}

TEST(BoundingBoxTest, IntersectsWhenOverlappingOrTouching)
{
    struct Case
    {
        BoundingBox other;
        bool expected;
    };
    // Contact counts as overlap: a box starting at x = 1 meets max.x = 1, but one starting at
    // 1.001 does not. The empty box fails because its min lies above every max.
    const Case cases[] = {
        {BoundingBox(Vector3(0.5f, 0.5f, 0.5f), Vector3(2, 3, 4)), true},
        {BoundingBox(Vector3(-1, -1, -1), Vector3(5, 5, 5)), true}, // holds it
        {BoundingBox(Vector3(1, 0, 0), Vector3(2, 2, 3)), true},    // shares a face
        {BoundingBox(Vector3(1, 2, 3), Vector3(2, 3, 4)), true},    // shares a corner
        {BoundingBox(Vector3(1.001f, 0, 0), Vector3(2, 2, 3)), false},
        {BoundingBox(Vector3(0, 0, -2), Vector3(1, 2, -0.1f)), false},
        {EmptyBoundingBox, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, kUnitBox.Intersects(c.other));
        // Swapping the two boxes must not change the answer.
        EXPECT_EQ(c.expected, c.other.Intersects(kUnitBox));
    }
}

TEST(BoundingBoxTest, IntersectsSegment)
{
    const BoundingBox box(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    struct Case
    {
        const char* name;
        Vector3 origin;
        // This is the whole displacement from origin to the far end, not a unit direction: {-5, 0,
        // 0} with {10, 0, 0} ends at (5, 0, 0).
        Vector3 vector;
        bool expected;
    };
    // In the diagonal miss, x runs from -2 to 0.5 and y from 0.5 to 3, so both spans overlap the
    // box. Yet at x = -1 the segment is already at y = 1.5, above the top.
    const Case cases[] = {
        {"through the middle", {-5, 0, 0}, {10, 0, 0}, true},
        {"starts inside", {0, 0, 0}, {0, 0, 0.1f}, true},
        {"mouse ray along z", {0.5f, 0.5f, -100}, {0, 0, 200}, true},
        {"diagonal through", {-3, -3, -3}, {6, 6, 6}, true},
        {"parallel beside", {-5, 2, 0}, {10, 0, 0}, false},
        {"far away along the axis", {5, 0, 0}, {1, 0, 0}, false},
        // The face tests take the full length, so this one, which stops 0.5
        // short of the box, still counts as a hit.
        {"ends just short", {-3, 0, 0}, {1.5f, 0, 0}, true},
        // Passes by a corner: only the cross-axis tests reject it.
        {"misses a corner diagonally", {-2, 0.5f, 0}, {2.5f, 2.5f, 0}, false},
        {"misses an edge in y-z", {0, -2, 0.5f}, {0, 2.5f, 2.5f}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, box.IntersectsSegment(c.origin, c.vector)) << c.name;
    }
}

TEST(BoundingBoxTest, ClosestOutlinePointOnTheBottomRectangle)
{
    const BoundingBox box(Vector3(0, 0, 1), Vector3(4, 2, 5));
    struct Case
    {
        Vector3 p;
        Vector3 expected;
    };
    const Case cases[] = {
        {{-3, 1, 1}, {0, 1, 1}}, // left of the x = min.x edge
        {{2, -3, 9}, {2, 0, 1}}, // below y = min.y, and above the box: z stays min.z
        {{3, 7, 1}, {3, 2, 1}},  // beyond y = max.y
        {{9, 0.5f, 1}, {4, 0.5f, 1}},
        {{6, 5, 1}, {4, 2, 1}},    // past a corner
        {{3.5f, 1, 1}, {4, 1, 1}}, // inside, nearest the x = max.x edge
        // At the centre of a square all four edges are equally near: the
        // first one, x = min.x, wins.
        {{1, 1, 1}, {0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        ExpectVectorNear(c.expected, box.ClosestOutlinePoint(c.p));
    }
    // All four edges are 1 away from (1, 1) here. In the 4 by 2 box above, only three of them tie,
    // and x = 4 is 3 away.
    const BoundingBox square(Vector3(0, 0, 0), Vector3(2, 2, 1));
    EXPECT_EQ(Vector3(0, 1, 0), square.ClosestOutlinePoint(Vector3(1, 1, 0)));
}

TEST(BoundingBoxTest, TransformBlockInit)
{
    TransformBlock block;
    // Gives all four fields values other than those checked below, so the test fails if Init skips
    // one.
    block.matrix.SetTranslation(Vector3(1, 2, 3));
    block.bounds.AddPoint(Vector3(1, 2, 3));
    block.counter = 7;
    block.scale = 0.5f;
    block.Init();
    EXPECT_EQ(IdentityMatrix, block.matrix);
    EXPECT_EQ(EmptyBoundingBox, block.bounds);
    EXPECT_EQ(0, block.counter);
    EXPECT_EQ(1.0f, block.scale);
}

} // namespace
