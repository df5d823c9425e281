/*
 * Checks a path that keeps running lengths with its points and turns a distance into a position on
 * it. AddPoint builds the path in order, and each entry holds the length at the start and end of
 * the edge leading to it. A closed path also ends with a copy of its first point, which provides
 * the closing edge. The lookup takes its distance by reference and, on a closed path, writes the
 * wrapped value back.
 */
#include "engine/source/math/polyline.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/math/math_expect.h"

namespace
{

// The three points form two edges of length 10 at a right angle, so the closing edge is the square
// root of 200, about 14.142.
const Vector3 kA(0.0f, 0.0f, 0.0f);
const Vector3 kB(10.0f, 0.0f, 0.0f);
const Vector3 kC(10.0f, 10.0f, 0.0f);

Polyline MakePath(bool closed)
{
    Polyline path(closed);
    path.AddPoint(kA);
    path.AddPoint(kB);
    path.AddPoint(kC);
    return path;
}

void ExpectPoint(const Vector3& position, float start, float end, const PolylinePoint& point)
{
    ExpectVectorNear(position, point.position);
    EXPECT_NEAR(start, point.startLength, 1e-5f);
    EXPECT_NEAR(end, point.endLength, 1e-5f);
}

TEST(PolylineTest, OpenPathLengths)
{
    const Polyline path = MakePath(false);
    ASSERT_EQ(3u, path.points.size());
    // No edge leads to the first point, so both its lengths are 0. The next entry covers 0 to 10,
    // and the last covers 10 to 20.
    ExpectPoint(kA, 0.0f, 0.0f, path.points[0]);
    ExpectPoint(kB, 0.0f, 10.0f, path.points[1]);
    ExpectPoint(kC, 10.0f, 20.0f, path.points[2]);
    EXPECT_FLOAT_EQ(20.0f, path.GetLength());
}

TEST(PolylineTest, OpenPathPointAtDistance)
{
    const Polyline path = MakePath(false);
    struct Case
    {
        float distance;
        Vector3 expected;
    };
    const Case cases[] = {
        {0.0f, kA},
        {5.0f, {5.0f, 0.0f, 0.0f}},
        {10.0f, kB},
        {15.0f, {10.0f, 5.0f, 0.0f}},
        {20.0f, kC},
        // Past either end: the last point.
        {25.0f, kC},
        {-1.0f, kC},
    };
    for (const Case& c : cases)
    {
        // The table is const and the lookup may write to its argument, so each case passes a local
        // copy.
        float distance = c.distance;
        ExpectVectorNear(c.expected, path.GetPointAtDistance(distance));
        EXPECT_EQ(c.distance, distance); // an open path leaves it alone
    }
}

TEST(PolylineTest, ClosedPathEndsWithACopyOfItsFirstPoint)
{
    Polyline path(true);
    path.AddPoint(kA);
    // The closing copy is there from the first point on, at length 0.
    ASSERT_EQ(2u, path.points.size());
    ExpectPoint(kA, 0.0f, 0.0f, path.points[0]);
    ExpectPoint(kA, 0.0f, 0.0f, path.points[1]);

    path.AddPoint(kB);
    path.AddPoint(kC);
    const float diagonal = std::sqrt(200.0f);
    ASSERT_EQ(4u, path.points.size());
    ExpectPoint(kA, 0.0f, 0.0f, path.points[0]);
    ExpectPoint(kB, 0.0f, 10.0f, path.points[1]);
    ExpectPoint(kC, 10.0f, 20.0f, path.points[2]);
    // Adding points keeps the copy last and measures its edge again: it now runs from 20 to about
    // 34.142.
    ExpectPoint(kA, 20.0f, 20.0f + diagonal, path.points[3]);
    EXPECT_NEAR(20.0f + diagonal, path.GetLength(), 1e-5f);
}

TEST(PolylineTest, ClosedPathWrapsTheDistanceAndWritesItBack)
{
    const Polyline path = MakePath(true);
    const float total = path.GetLength();
    struct Case
    {
        float distance;
        float wrapped;
        Vector3 expected;
    };
    // Halfway along the closing edge from (10, 10) to (0, 0), which is (5, 5).
    const float half = 20.0f + std::sqrt(200.0f) / 2.0f;
    // The last case goes round three times before the remaining 15, so taking off the total just
    // once would not be enough.
    const Case cases[] = {
        {total + 5.0f, 5.0f, {5.0f, 0.0f, 0.0f}},
        {15.0f, 15.0f, {10.0f, 5.0f, 0.0f}},
        {half, half, {5.0f, 5.0f, 0.0f}}, // along the closing edge
        {3.0f * total + 15.0f, 15.0f, {10.0f, 5.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        float distance = c.distance;
        // Wrapping a larger distance leaves more rounding error, hence the looser tolerance.
        ExpectVectorNear(c.expected, path.GetPointAtDistance(distance), 1e-4f);
        EXPECT_NEAR(c.wrapped, distance, 1e-4f);
    }
}

TEST(PolylineTest, EmptyAndClearedPaths)
{
    float distance = 3.0f;
    // With no points the result is the zero vector, and the distance stays as it was even for a
    // closed path.
    EXPECT_EQ(Vector3(), Polyline(false).GetPointAtDistance(distance));
    EXPECT_EQ(Vector3(), Polyline(true).GetPointAtDistance(distance));
    EXPECT_EQ(3.0f, distance);

    // A closed path of one point has total length 0: nothing is wrapped.
    Polyline single(true);
    single.AddPoint(kC);
    distance = 7.0f;
    EXPECT_EQ(kC, single.GetPointAtDistance(distance));
    EXPECT_EQ(7.0f, distance);

    Polyline path = MakePath(true);
    path.Clear();
    EXPECT_TRUE(path.points.empty());
    path.AddPoint(kB);
    // Clear removes the closing copy as well, but the path stays closed: one new point again makes
    // two entries.
    EXPECT_EQ(2u, path.points.size());
}

} // namespace
