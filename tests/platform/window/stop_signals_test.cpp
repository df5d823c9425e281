#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include "engine/platform/window/stop_signals.h"

namespace
{

void (*HandlerOf(int signal))(int)
{
    struct sigaction current
    {
    };
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

TEST(PlatStopSignals, EachStopSignalOnlySetsTheFlagAndTheOldHandlersComeBack)
{
    void (*const before[])(int) = {HandlerOf(SIGTERM), HandlerOf(SIGINT)};
    std::atomic<bool> first{false};
    std::atomic<bool> second{false};
    plat::CatchStopSignals(&first);
    for (int signal : {SIGTERM, SIGINT})
    {
        first = false;
        ASSERT_EQ(raise(signal), 0);
        EXPECT_TRUE(first) << signal;
    }
    // Caught again: the signals move to the new flag.
    plat::CatchStopSignals(&second);
    first = false;
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);

    plat::ReleaseStopSignals();
    EXPECT_EQ(HandlerOf(SIGTERM), before[0]);
    EXPECT_EQ(HandlerOf(SIGINT), before[1]);
}

} // namespace
