/*
 * Checks that the fake clock gives out queued readings in order, even a backward one, and that the
 * system clock never steps back.
 */
#include <gtest/gtest.h>

#include "engine/platform/window/clock.h"

namespace
{

TEST(PlatFakeClock, HandsOutQueuedReadingsThenHoldsTheLast)
{
    plat::FakeClock clock(5.0);
    EXPECT_EQ(clock.Now(), 5.0);
    clock.QueueReading(6.0);
    clock.QueueReading(4.0);
    EXPECT_EQ(clock.Now(), 6.0);
    EXPECT_EQ(clock.Now(), 4.0);
    EXPECT_EQ(clock.Now(), 4.0);
    clock.Advance(0.5);
    EXPECT_EQ(clock.Now(), 4.5);
    clock.Set(1.0);
    EXPECT_EQ(clock.Now(), 1.0);
    // Every Now call counts, also one that repeats the held value: 5, 6, 4, 4, 4.5 and 1 make six.
    EXPECT_EQ(clock.ReadCount(), 6);
}

TEST(PlatSystemClock, NeverGoesBack)
{
    double previous = plat::SystemClock().Now();
    for (int i = 0; i < 1000; ++i)
    {
        const double now = plat::SystemClock().Now();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
