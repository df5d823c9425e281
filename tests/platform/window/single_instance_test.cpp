#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "engine/platform/window/single_instance.h"

namespace
{

std::string UniqueName(const char* test)
{
    return std::string("pl_test_") + test + "_" + std::to_string(getpid()) + "my_project";
}

// Waits (for a condition, not for a duration) with a generous upper bound.
template <class Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 5000 && !condition(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

TEST(PlatSingleInstance, SecondHolderFailsAndTheFirstIsAskedForward)
{
    const std::string name = UniqueName("second");
    std::atomic<int> raised{0};
    plat::SingleInstance first;
    ASSERT_EQ(first.Acquire(name, [&raised] { ++raised; }), plat::InstanceResult::Acquired);
    EXPECT_TRUE(first.IsHeld());

    plat::SingleInstance second;
    EXPECT_EQ(second.Acquire(name, [] { FAIL() << "the second instance is never raised"; }),
              plat::InstanceResult::AlreadyRunning);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(Eventually([&raised] { return raised.load() == 1; }));
}

TEST(PlatSingleInstance, NameIsFreeAgainAfterRelease)
{
    const std::string name = UniqueName("release");
    EXPECT_FALSE(plat::SingleInstance::Signal(name));
    {
        plat::SingleInstance holder;
        ASSERT_EQ(holder.Acquire(name, nullptr), plat::InstanceResult::Acquired);
        EXPECT_TRUE(plat::SingleInstance::Signal(name)) << "a holder without a raise action still answers";
    }
    plat::SingleInstance again;
    EXPECT_EQ(again.Acquire(name, nullptr), plat::InstanceResult::Acquired);
}

TEST(PlatSingleInstance, DifferentNamesDoNotInterfere)
{
    plat::SingleInstance a;
    plat::SingleInstance b;
    EXPECT_EQ(a.Acquire(UniqueName("a"), nullptr), plat::InstanceResult::Acquired);
    EXPECT_EQ(b.Acquire(UniqueName("b"), nullptr), plat::InstanceResult::Acquired);
}

} // namespace
