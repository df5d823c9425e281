#include "engine/source/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/source/core/event.h"

namespace
{

// Long enough never to matter on a loaded machine; only guards a hang.
constexpr int kGenerousWait = 10000;

class cCountingThread : public cThread
{
public:
    explicit cCountingThread(int stopRound = 0, int failRound = 0)
        : stopInRound(stopRound), failInRound(failRound)
    {
    }
    ~cCountingThread() override { Stop(); }

    std::atomic<int> rounds{0};
    std::atomic<int> stops{0};
    std::atomic<int> exits{0};
    cEvent exited{true};
    cEvent ranOnce{true};

protected:
    bool Run() override
    {
        const int round = ++rounds;
        ranOnce.Set();
        if (round == stopInRound)
            Stop(); // from the worker itself: only the flag
        if (round == failInRound)
            return false;
        std::this_thread::yield();
        return true;
    }
    void OnStop() override { ++stops; }
    void OnExit() override
    {
        ++exits;
        exited.Set();
    }

private:
    int stopInRound;
    int failInRound;
};

TEST(Thread, NeverResumedThreadRunsOnlyItsExitPathOnStopAll)
{
    cCountingThread thread;
    ASSERT_TRUE(thread.IsStarted());
    cThread::StopAll();
    // StopAll has returned only after the exit path ran.
    EXPECT_EQ(thread.exits.load(), 1);
    EXPECT_EQ(thread.rounds.load(), 0);
    EXPECT_EQ(thread.stops.load(), 1);
}

TEST(Thread, StopFromInsideRunOnlyEndsTheLoop)
{
    cCountingThread thread(3);
    thread.Resume();
    ASSERT_TRUE(thread.exited.Wait(kGenerousWait));
    EXPECT_EQ(thread.rounds.load(), 3);
    EXPECT_EQ(thread.exits.load(), 1);
    EXPECT_EQ(thread.stops.load(), 0); // OnStop belongs to a stop from outside
    EXPECT_TRUE(thread.IsStopRequested());
    thread.Stop(); // already asked: no second OnStop
    EXPECT_EQ(thread.stops.load(), 0);
}

TEST(Thread, RunAnsweringFalseEndsTheLoop)
{
    cCountingThread thread(0, 2);
    thread.Resume();
    ASSERT_TRUE(thread.exited.Wait(kGenerousWait));
    EXPECT_EQ(thread.rounds.load(), 2);
    thread.Stop();
    EXPECT_EQ(thread.exits.load(), 1);
    EXPECT_EQ(thread.stops.load(), 1);
}

TEST(Thread, StopTwiceDoesTheWorkOnce)
{
    cCountingThread thread;
    thread.Resume();
    ASSERT_TRUE(thread.ranOnce.Wait(kGenerousWait));
    thread.Stop();
    EXPECT_EQ(thread.exits.load(), 1);
    const int rounds = thread.rounds.load();
    thread.Stop();
    EXPECT_EQ(thread.stops.load(), 1);
    EXPECT_EQ(thread.exits.load(), 1);
    EXPECT_EQ(thread.rounds.load(), rounds);
}

TEST(Thread, StopAllStopsEveryThreadAndEmptiesTheRegistry)
{
    std::vector<std::unique_ptr<cCountingThread>> threads;
    for (int i = 0; i < 5; ++i)
        threads.push_back(std::make_unique<cCountingThread>());
    for (int i = 0; i < 4; ++i)
        threads[i]->Resume(); // the last one stays suspended
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(threads[i]->ranOnce.Wait(kGenerousWait));

    cThread::StopAll();
    for (const auto& thread : threads)
    {
        EXPECT_TRUE(thread->IsStopRequested());
        EXPECT_EQ(thread->stops.load(), 1);
        EXPECT_EQ(thread->exits.load(), 1);
    }
    EXPECT_EQ(threads[4]->rounds.load(), 0);

    cThread::StopAll(); // nothing is registered any more
    for (const auto& thread : threads)
        EXPECT_EQ(thread->stops.load(), 1);
}

// A worker blocked in a wait: OnStop signals it before the stop waits.
class cWaitingThread : public cThread
{
public:
    ~cWaitingThread() override { Stop(); }
    cEvent wake{true};
    std::atomic<bool> woke{false};

protected:
    bool Run() override
    {
        woke = wake.Wait(cEvent::kInfinite);
        return true;
    }
    void OnStop() override { wake.Set(); }
};

TEST(Thread, OnStopWakesAWaitingWorkerBeforeTheWait)
{
    auto thread = std::make_unique<cWaitingThread>();
    thread->Resume();
    thread.reset(); // the derived destructor stops it
    SUCCEED();
}

TEST(Thread, DerivedDestructorStopsARunningThread)
{
    auto thread = std::make_unique<cCountingThread>();
    thread->Resume();
    ASSERT_TRUE(thread->ranOnce.Wait(kGenerousWait));
    thread.reset();
    SUCCEED();
}

std::atomic<int> hookCalls{0};
std::atomic<std::thread::id> hookThread{};

void CountingHook()
{
    ++hookCalls;
    hookThread = std::this_thread::get_id();
}

class cIdThread : public cThread
{
public:
    ~cIdThread() override { Stop(); }
    std::atomic<std::thread::id> runThread{};
    cEvent ran{true};

protected:
    bool Run() override
    {
        runThread = std::this_thread::get_id();
        ran.Set();
        return false;
    }
};

TEST(Thread, StartHookRunsOnTheWorker)
{
    hookCalls = 0;
    SetThreadStartHook(&CountingHook);
    {
        cIdThread thread;
        thread.Resume();
        ASSERT_TRUE(thread.ran.Wait(kGenerousWait));
        thread.Stop();
        EXPECT_EQ(hookCalls.load(), 1);
        EXPECT_EQ(hookThread.load(), thread.runThread.load());
        EXPECT_NE(hookThread.load(), std::this_thread::get_id());
    }
    SetThreadStartHook(nullptr);
    {
        cIdThread thread;
        thread.Stop();
    }
    EXPECT_EQ(hookCalls.load(), 1);
}

TEST(Thread, CreationFailureLeavesAThreadThatStopsAtOnce)
{
    SetThreadCreationFailsForTesting(true);
    cCountingThread thread;
    SetThreadCreationFailsForTesting(false);
    EXPECT_FALSE(thread.IsStarted());
    thread.Resume();
    thread.Stop();
    cThread::StopAll();
    EXPECT_EQ(thread.rounds.load(), 0);
    EXPECT_EQ(thread.exits.load(), 0);
}

} // namespace
