/*
 * Raises each of four stop signals in the test's own process and checks that they only set a flag,
 * that a second CatchStopSignals moves them to a new flag, and that release restores the earlier
 * handlers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <vector>

#include "engine/platform/window/stop_signals.h"

namespace
{

void (*HandlerOf(int signal))(int)
{
    struct sigaction current
    {
    };
    // With a null new action, sigaction only reads the current handler.
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

TEST(PlatStopSignals, EachStopSignalOnlySetsTheFlagAndTheOldHandlersComeBack)
{
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
    std::vector<void (*)(int)> before;
    for (int signal : signals)
    {
        before.push_back(HandlerOf(signal));
    }
    std::atomic<bool> first{false};
    std::atomic<bool> second{false};
    plat::CatchStopSignals(&first);
    for (int signal : signals)
    {
        // Cleared each round, or the flag set by the signal before would hide one that was missed.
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

    // The second catch must not have saved the first one's handlers as the old ones.
    plat::ReleaseStopSignals();
    for (size_t index = 0; index < before.size(); ++index)
    {
        EXPECT_EQ(HandlerOf(signals[index]), before[index]) << signals[index];
    }
}

} // namespace
