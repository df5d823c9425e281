// The path walker's walk without a level: where it stands for the distance
// walked, the frame in which it reaches the end of its path (also of a
// one-point path), the visibility it takes there, standing still, and the
// requested leg.
#include <gtest/gtest.h>

#include <memory>

#include "game_source/source/walkers/path_walker.h"

namespace
{

class CountingWalker : public cPathWalker
{
public:
    using cPathWalker::cPathWalker;
    void OnReachTarget() override { ++reached; }
    void OnPathStep() override { ++steps; }
    int reached = 0;
    int steps = 0;
};

class PathWalkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::make_unique<cGameObject>("root", nullptr);
        walker = new CountingWalker("walker", root.get());
    }

    // Updates until the walker reached its end, at most `limit` times.
    int StepsToReach(float dt, int limit)
    {
        for (int i = 1; i <= limit; ++i)
        {
            walker->Update(dt);
            if (walker->reached > 0)
            {
                return i;
            }
        }
        return -1;
    }

    std::unique_ptr<cGameObject> root;
    CountingWalker* walker = nullptr;
};

TEST_F(PathWalkerTest, APathOfLengthLEndsInTheFrameTheDistanceReachesIt)
{
    walker->AddPathPoint(Vector3(0, 0, 7));
    walker->AddPathPoint(Vector3(100, 0, 7));
    walker->Update(0.25f);
    EXPECT_FLOAT_EQ(walker->transform.world._41, 25.0f);
    EXPECT_FLOAT_EQ(walker->transform.world._43, cPathWalker::kWalkDepth);
    EXPECT_TRUE(walker->state.visible);
    EXPECT_EQ(StepsToReach(0.25f, 10), 3);
    EXPECT_FLOAT_EQ(walker->transform.world._41, 100.0f);
    EXPECT_FALSE(walker->state.visible);
}

TEST_F(PathWalkerTest, AOnePointPathEndsAtTheFirstMovingFrameAndShowsAsAsked)
{
    walker->AddPathPoint(Vector3(40, 60, 0));
    walker->showAtEnd = true;
    walker->moving = false;
    walker->Update(0.1f);
    EXPECT_EQ(walker->reached, 0);
    walker->moving = true;
    EXPECT_EQ(StepsToReach(0.01f, 10), 1);
    EXPECT_FLOAT_EQ(walker->transform.world._42, 60.0f);
    EXPECT_TRUE(walker->state.visible);
}

TEST_F(PathWalkerTest, NoPathIsNoEndAndARequestedLegWaitsForAMovingFrame)
{
    walker->stepPending = true;
    walker->moving = false;
    walker->Update(0.1f);
    walker->Update(0.1f);
    EXPECT_EQ(walker->steps, 0);
    walker->moving = true;
    walker->Update(0.1f);
    EXPECT_EQ(walker->steps, 0);
    walker->Update(0.1f);
    EXPECT_EQ(walker->steps, 1);
    EXPECT_FALSE(walker->stepPending);
    EXPECT_EQ(StepsToReach(1.0f, 5), -1);
    walker->ClearPath();
    EXPECT_FALSE(walker->wasMoving);
    EXPECT_FLOAT_EQ(walker->distance, 0.0f);
    EXPECT_TRUE(walker->path.points.empty());
}

} // namespace
