/*
 * Tests the guard that lets one copy of a program run per name, on abstract Unix socket names. The
 * first object to acquire a name holds it until it is destroyed; a later one gets AlreadyRunning,
 * and the first one's raise action is called. The real address is derived from the name, the user
 * id and an optional environment variable, so tests that depend on the variable set or clear it
 * for a scope. Helper classes take a name from outside the guard and restore the environment.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "engine/platform/window/single_instance.h"

namespace
{

// The process id keeps two test programs that run at once from meeting on one name, and the label
// does the same for tests within one program.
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
    // The loop can also end by its count, after 5000 sleeps of a millisecond, so the condition is
    // asked once more for the answer.
    return condition();
}

TEST(PlatSingleInstance, SecondHolderFailsAndTheFirstIsAskedForward)
{
    const std::string name = UniqueName("second");
    // Atomic because the raise action may run on another thread than the one that waits for it
    // below.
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
    // Nobody holds the name yet, so there is no one to answer the signal.
    EXPECT_FALSE(plat::SingleInstance::Signal(name));
    {
        plat::SingleInstance holder;
        ASSERT_EQ(holder.Acquire(name, nullptr), plat::InstanceResult::Acquired);
        EXPECT_TRUE(plat::SingleInstance::Signal(name)) << "a holder without a raise action still answers";
    }
    plat::SingleInstance again;
    EXPECT_EQ(again.Acquire(name, nullptr), plat::InstanceResult::Acquired);
}

// Holds an abstract socket name directly, as a copy started by another user
// or by an older build would.
class cForeignHolder
{
public:
    // A failure is not reported here but left in bound, which the test must check before it relies
    // on the name being taken.
    explicit cForeignHolder(const std::string& held)
    {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // A zero first byte in sun_path marks an abstract name, which has no file and vanishes
        // with its socket. The address starts zeroed, so copying from index 1 leaves that byte in
        // place.
        std::memcpy(address.sun_path + 1, held.data(), held.size());
        bound = fd >= 0 &&
                bind(fd, reinterpret_cast<const sockaddr*>(&address),
                     socklen_t(offsetof(sockaddr_un, sun_path) + 1 + held.size())) == 0 &&
                listen(fd, 1) == 0;
    }
    ~cForeignHolder()
    {
        if (fd >= 0)
            close(fd);
    }
    int fd = -1;
    bool bound = false;
};

// Sets the private-name variable for one scope.
class cScopedPrivateName
{
public:
    explicit cScopedPrivateName(const char* value)
    {
        const char* old = std::getenv(plat::kInstanceNameVariable);
        // Kept apart from the value, so that a variable set to an empty text is not mistaken for
        // one that was unset.
        hadOld = old != nullptr;
        if (hadOld)
            oldValue = old;
        if (value)
            setenv(plat::kInstanceNameVariable, value, 1);
        else
            unsetenv(plat::kInstanceNameVariable);
    }
    ~cScopedPrivateName()
    {
        if (hadOld)
            setenv(plat::kInstanceNameVariable, oldValue.c_str(), 1);
        else
            unsetenv(plat::kInstanceNameVariable);
    }

private:
    bool hadOld = false;
    std::string oldValue;
};

TEST(PlatSingleInstance, CopiesOfOtherUsersDoNotCount)
{
    // With the variable cleared, the address depends on the user id, which is what this test looks
    // for in it.
    cScopedPrivateName none(nullptr);
    const std::string name = UniqueName("users");
    // The name as the whole machine shares it, and as another user holds it.
    cForeignHolder machineWide(name);
    cForeignHolder otherUser(name + "." + std::to_string(getuid() + 1));
    ASSERT_TRUE(machineWide.bound);
    ASSERT_TRUE(otherUser.bound);
    const std::string held = plat::InstanceAddressName(name);
    EXPECT_NE(held.find(std::to_string(getuid())), std::string::npos) << held;

    plat::SingleInstance mine;
    EXPECT_EQ(mine.Acquire(name, nullptr), plat::InstanceResult::Acquired);
    plat::SingleInstance again;
    EXPECT_EQ(again.Acquire(name, nullptr), plat::InstanceResult::AlreadyRunning)
        << "the same user's copy counts";
}

TEST(PlatSingleInstance, PrivateNamesKeepRunsApart)
{
    const std::string name = UniqueName("private");
    // Declared outside the block so that it still holds its name while the variable changes for
    // the later runs.
    plat::SingleInstance game;
    {
        cScopedPrivateName none(nullptr);
        ASSERT_EQ(game.Acquire(name, nullptr), plat::InstanceResult::Acquired);
    }
    plat::SingleInstance testRun;
    plat::SingleInstance sameRun;
    plat::SingleInstance otherRun;
    {
        cScopedPrivateName run("/build/one");
        EXPECT_EQ(testRun.Acquire(name, nullptr), plat::InstanceResult::Acquired)
            << "the running game does not count";
        // The same name and the same variable value lead to the same address, so this one collides
        // with testRun.
        EXPECT_EQ(sameRun.Acquire(name, nullptr), plat::InstanceResult::AlreadyRunning);
    }
    {
        cScopedPrivateName run("/build/two");
        EXPECT_EQ(otherRun.Acquire(name, nullptr), plat::InstanceResult::Acquired);
    }
}

TEST(PlatSingleInstance, LongNamesStayApart)
{
    // Both far longer than a socket address holds, differing only at the end.
    const std::string stem(200, 'n');
    cScopedPrivateName run(nullptr);
    // One byte of sun_path goes to the leading zero. On Linux that leaves 107 of 108, so plainly
    // cutting these 201-character names would make them equal.
    EXPECT_LE(plat::InstanceAddressName(stem + "a").size(), sizeof(sockaddr_un::sun_path) - 1);
    EXPECT_NE(plat::InstanceAddressName(stem + "a"), plat::InstanceAddressName(stem + "b"));
    plat::SingleInstance a;
    plat::SingleInstance b;
    // The process id goes before the last letter, so the two names still differ only at their very
    // end.
    EXPECT_EQ(a.Acquire(stem + std::to_string(getpid()) + "a", nullptr), plat::InstanceResult::Acquired);
    EXPECT_EQ(b.Acquire(stem + std::to_string(getpid()) + "b", nullptr), plat::InstanceResult::Acquired);
}

TEST(PlatSingleInstance, DifferentNamesDoNotInterfere)
{
    plat::SingleInstance a;
    plat::SingleInstance b;
    EXPECT_EQ(a.Acquire(UniqueName("a"), nullptr), plat::InstanceResult::Acquired);
    EXPECT_EQ(b.Acquire(UniqueName("b"), nullptr), plat::InstanceResult::Acquired);
}

} // namespace
