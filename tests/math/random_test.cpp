/*
 * Pins the number sequence, the range limits and the sharing of one random generator, then checks
 * the Clamp and IsInRange helpers. The generator's state is common to all callers, including other
 * threads, so a test that expects certain values sets the seed just before drawing them.
 */
#include "engine/source/math/random.h"

#include <algorithm>
#include <ctime>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{

TEST(RandomTest, SequenceOfTheClassicGenerator)
{
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    // The second round shows that setting the seed restarts the sequence completely, whatever was
    // drawn before.
    for (int round = 0; round < 2; ++round)
    {
        SetRandomSeed(1);
        for (int value : expected)
        {
            EXPECT_EQ(value, Random());
        }
    }
}

TEST(RandomTest, SeedRandomUsesTheTimeInSeconds)
{
    // The clock may move to the next second during the call. The times before and after bracket
    // the seed, and the first draw must match one of the seconds between them.
    const time_t before = std::time(nullptr);
    SeedRandom();
    const int first = Random();
    const time_t after = std::time(nullptr);

    std::vector<int> candidates;
    for (time_t t = before; t <= after; ++t)
    {
        SetRandomSeed(static_cast<uint32_t>(t));
        candidates.push_back(Random());
    }
    EXPECT_NE(candidates.end(), std::find(candidates.begin(), candidates.end(), first));
}

TEST(RandomTest, RangeBoundsAreReached)
{
    // These states make the next value exactly 32767 and exactly 0.
    SetRandomSeed(4028364353u);
    EXPECT_EQ(32767, Random());
    SetRandomSeed(4028364353u);
    // The unit value is the draw divided by 32767, so both ends can occur: 32767 gives exactly 1
    // and 0 gives exactly 0.
    EXPECT_EQ(1.0f, RandomUnit());
    SetRandomSeed(2708534849u);
    EXPECT_EQ(0.0f, RandomUnit());

    SetRandomSeed(12345);
    for (int i = 0; i < 100000; ++i)
    {
        const int value = Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
    for (int i = 0; i < 1000; ++i)
    {
        const float value = RandomFloat(-2.0f, 6.0f);
        ASSERT_GE(value, -2.0f);
        ASSERT_LE(value, 6.0f);
    }
}

TEST(RandomTest, RandomFloat)
{
    SetRandomSeed(1);
    // The first draw after seed 1 is 41, so the result is 10 + 0.00125 * 20, about 10.025.
    EXPECT_FLOAT_EQ(10.0f + 41.0f / 32767.0f * 20.0f, RandomFloat(10.0f, 30.0f));

    // min not below max: min, and nothing is drawn.
    SetRandomSeed(1);
    EXPECT_EQ(3.0f, RandomFloat(3.0f, 3.0f));
    EXPECT_EQ(5.0f, RandomFloat(5.0f, 2.0f));
    // Getting 41, the first value for this seed, proves that the two calls above left the state
    // alone.
    EXPECT_EQ(41, Random());
}

TEST(RandomTest, OneSharedGeneratorAcrossThreads)
{
    const int threadCount = 4;
    const int perThread = 2000;
    SetRandomSeed(99);
    // Draws all 8000 values on one thread as the reference for the threaded run.
    std::vector<int> sequential;
    for (int i = 0; i < threadCount * perThread; ++i)
    {
        sequential.push_back(Random());
    }

    // Returns to the same starting state, so the threads walk through the same 8000 steps.
    SetRandomSeed(99);
    // One list per thread, created before any thread starts. No two threads touch the same list,
    // so Random is the only thing they share.
    std::vector<std::vector<int>> drawn(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        // The index is captured by value because the loop goes on changing it. The lists are
        // captured by reference and outlive the threads, which are joined below.
        threads.emplace_back(
            [&drawn, t]
            {
                for (int i = 0; i < perThread; ++i)
                {
                    drawn[t].push_back(Random());
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    // Every step taken exactly once: together the threads drew the same values.
    std::vector<int> combined;
    for (const std::vector<int>& values : drawn)
    {
        combined.insert(combined.end(), values.begin(), values.end());
    }
    // Which thread gets which value depends on scheduling, so only the sorted values can be
    // compared. A step taken twice would leave a duplicate and lose a later value.
    std::sort(combined.begin(), combined.end());
    std::sort(sequential.begin(), sequential.end());
    EXPECT_EQ(sequential, combined);
}

TEST(RandomTest, ClampTakesTheBoundsInEitherOrder)
{
    struct Case
    {
        float value;
        float bound1;
        float bound2;
        float expected;
    };
    // The bounds appear in both orders with the same result. With equal bounds, as in {2, 3, 3,
    // 3}, the result is that bound.
    const Case cases[] = {
        {5, 10, 0, 5},   {5, 0, 10, 5}, {-1, 10, 0, 0},  {-1, 0, 10, 0}, {11, 10, 0, 10},
        {11, 0, 10, 10}, {0, 0, 10, 0}, {10, 10, 0, 10}, {2, 3, 3, 3},   {-0.5f, -1, 1, -0.5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Clamp(c.value, c.bound1, c.bound2))
            << c.value << " in " << c.bound1 << ", " << c.bound2;
    }
    // Whole numbers work the same way, here with the larger bound first: 12 drops to 7 and -4
    // rises to 3.
    EXPECT_EQ(7, Clamp(12, 7, 3));
    EXPECT_EQ(3, Clamp(-4, 7, 3));
}

TEST(RandomTest, IsInRangeIncludesBothEnds)
{
    struct Case
    {
        int value;
        int min;
        int max;
        bool expected;
    };
    // Unlike Clamp, this doesn't sort its bounds: 5 is not in the range from 10 to 0.
    const Case cases[] = {
        {0, 0, 10, true},   {10, 0, 10, true},  {5, 0, 10, true},
        {-1, 0, 10, false}, {11, 0, 10, false}, {5, 10, 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, IsInRange(c.value, c.min, c.max));
    }
    EXPECT_TRUE(IsInRange(0.5f, 0.0f, 1.0f));
    EXPECT_FALSE(IsInRange(1.5f, 0.0f, 1.0f));
}

} // namespace
