/*
 * Checks the life of singletons: creation on first use, destruction newest first, and creation
 * again after destruction. Destructors append to a shared log, and comparing that log with the
 * expected text verifies the order. Later tests race several threads for one instance, run the
 * engine shutdown in a child process, and show that one manager's slow constructor does not hold
 * up another's. Tests that create instances finish by destroying them, so that the next one starts
 * without leftovers.
 */
#include "engine/source/core/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/source/core/shutdown.h"
#include "engine/source/core/thread.h"

namespace
{

// Shared by the tests, so a test that compares the log clears it first.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Each character makes a separate type, with its own instance and its own counter.
template <char Name>
class cNamed : public cSingletonOf<cNamed<Name>>
{
public:
    cNamed() { ++constructed; }
    ~cNamed() override { Events().push_back(std::string("~") + Name); }
    // Runs on across tests in the same process, so it should be compared with an earlier reading
    // and not with a fixed number.
    static inline int constructed = 0;
};

using cA = cNamed<'A'>;
using cB = cNamed<'B'>;
using cC = cNamed<'C'>;

TEST(Singleton, DestroyedNewestFirst)
{
    Events().clear();
    cA::Instance();
    cB::Instance();
    cC::Instance();
    EXPECT_TRUE(cA::IsAlive());
    EXPECT_TRUE(cC::IsAlive());
    EXPECT_EQ(cB::Instance(), cB::Instance());

    cSingleton::DestroyAll();
    EXPECT_EQ(Events(), (std::vector<std::string>{"~C", "~B", "~A"}));
    EXPECT_FALSE(cA::IsAlive());
    EXPECT_FALSE(cB::IsAlive());
    EXPECT_FALSE(cC::IsAlive());
}

class cLate : public cSingletonOf<cLate>
{
public:
    ~cLate() override { Events().push_back("~Late"); }
};

// Its destructor reaches a manager that does not exist yet.
class cReachesLate : public cSingletonOf<cReachesLate>
{
public:
    ~cReachesLate() override
    {
        Events().push_back("~ReachesLate");
        cLate::Instance();
    }
};

TEST(Singleton, OneCreatedDuringDestructionIsDestroyedNext)
{
    Events().clear();
    cNamed<'X'>::Instance();
    cReachesLate::Instance();
    EXPECT_FALSE(cLate::IsAlive());

    cSingleton::DestroyAll();
    // The newest, cReachesLate, goes first and creates cLate while being destroyed. That makes
    // cLate the newest, so it goes before the older X. DestroyAll must therefore look for the
    // newest again after each deletion and not walk a list taken at the start.
    EXPECT_EQ(Events(), (std::vector<std::string>{"~ReachesLate", "~Late", "~X"}));
    EXPECT_FALSE(cLate::IsAlive());
    EXPECT_FALSE(cReachesLate::IsAlive());
}

TEST(Singleton, GetterAfterDestructionCreatesAFreshInstance)
{
    using cFresh = cNamed<'F'>;
    const int before = cFresh::constructed;
    cFresh::Instance();
    cSingleton::DestroyAll();
    EXPECT_FALSE(cFresh::IsAlive());

    cFresh* again = cFresh::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(cFresh::IsAlive());
    EXPECT_EQ(cFresh::constructed, before + 2);
    cSingleton::DestroyAll();
}

TEST(Singleton, DeletedEarlyIsNotDeletedAgain)
{
    using cEarly = cNamed<'E'>;
    Events().clear();
    // Deleting by hand has to take the instance off the books, or DestroyAll would delete it again
    // and log "~E" twice.
    delete cEarly::Instance();
    EXPECT_FALSE(cEarly::IsAlive());
    cSingleton::DestroyAll();
    EXPECT_EQ(Events(), (std::vector<std::string>{"~E"}));
}

class cSlow : public cSingletonOf<cSlow>
{
public:
    cSlow()
    {
        ++constructed;
        // Widen the window in which a second creator could slip in.
        std::this_thread::yield();
    }
    static inline std::atomic<int> constructed{0};
};

TEST(Singleton, RacingGettersMakeOneInstance)
{
    constexpr int kThreads = 8;
    // A starting gate: each thread counts down and spins until zero, so all eight ask for the
    // instance at nearly the same time.
    std::atomic<int> waiting{kThreads};
    std::vector<cSlow*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                --waiting;
                while (waiting.load() > 0)
                    std::this_thread::yield();
                // Each thread writes its own slot of a vector sized beforehand, so no lock is
                // needed. The index is captured by value because the loop goes on changing it.
                seen[i] = cSlow::Instance();
            });
    }
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(cSlow::constructed.load(), 1);
    for (cSlow* instance : seen)
        EXPECT_EQ(instance, seen[0]);
    cSingleton::DestroyAll();
}

// EngineShutdown runs once per process, so it is checked in a child.
std::string shutdownLog;

class cShutdownThread : public cThread
{
protected:
    bool Run() override
    {
        shutdownLog += "run ";
        return true;
    }
    void OnExit() override { shutdownLog += "thread-exit "; }
};

class cShutdownManager : public cSingletonOf<cShutdownManager>
{
public:
    ~cShutdownManager() override { shutdownLog += "manager "; }
};

void FirstAction()
{
    shutdownLog += "first-action ";
}

void SecondAction()
{
    shutdownLog += "second-action ";
}

TEST(EngineShutdownDeathTest, StopsThreadsThenDestroysSingletonsThenRunsActionsOnce)
{
    // In this style the child runs the test program afresh instead of going on from a fork of the
    // current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The log is compared inside the child, since its changes never reach the parent, which sees
    // only the exit code. Actions run in reverse order of registration, the second EngineShutdown
    // must add nothing, and "run " must not appear because the thread never started its work.
    EXPECT_EXIT(
        {
            auto* thread = new cShutdownThread; // never resumed
            cShutdownManager::Instance();
            AddShutdownAction(&FirstAction);
            AddShutdownAction(&SecondAction);
            EngineShutdown();
            EngineShutdown();
            delete thread;
            const bool ok = shutdownLog == "thread-exit manager second-action first-action " &&
                            !cShutdownManager::IsAlive();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A manager whose constructor takes a lock of its own (as one that loads its
// data takes the resource lock), and one that a thread reaches under that lock.
std::mutex gDataLock;
std::atomic<bool> gInsideLoader{false};

class cLoadsUnderLock : public cSingletonOf<cLoadsUnderLock>
{
public:
    cLoadsUnderLock()
    {
        // Must come before the lock. The test holds gDataLock while it waits for this flag, so
        // setting it afterwards would leave both sides waiting.
        gInsideLoader.store(true);
        std::lock_guard<std::mutex> lock(gDataLock);
    }
};

class cReachedUnderLock : public cSingletonOf<cReachedUnderLock>
{
};

// Fails by hanging: with one creation lock for every manager, the second
// thread waits for it under the data lock that the first constructor waits for.
TEST(Singleton, ACreationWaitingForALockDoesNotBlockAnotherManagersCreation)
{
    std::unique_lock<std::mutex> held(gDataLock);
    std::thread creator([] { cLoadsUnderLock::Instance(); });
    while (!gInsideLoader.load())
    {
        std::this_thread::yield();
    }
    // The creator is now stuck inside its constructor, so this call returns only if creating one
    // manager does not wait for another.
    EXPECT_NE(cReachedUnderLock::Instance(), nullptr);
    // Must be released before the join, because the creator cannot finish without this lock.
    held.unlock();
    creator.join();
    EXPECT_TRUE(cLoadsUnderLock::IsAlive());
    cSingleton::DestroyAll();
}

} // namespace
