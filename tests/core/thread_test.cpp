#include "engine/source/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// What a worker did, kept apart from the thread object so it can be read
// once the object is gone.
struct cWorkerRecord
{
    std::atomic<int> stops{0};
    std::atomic<int> exits{0};
    std::atomic<bool> woke{false};
    // Whether the worker had left by the time the derived destructor ended.
    std::atomic<bool> exitedBeforeDestroyed{false};
};

// Runs work on a helper thread and answers whether it finished within the
// generous wait. When it has not, rescue is called to let it finish, so a
// hang fails the test instead of stalling the run; a hang that no rescue
// ends stops the program with a message.
bool FinishesInTime(const std::function<void()>& work, const std::function<void()>& rescue)
{
    cEvent done{true};
    std::thread helper(
        [&]
        {
            work();
            done.Set();
        });
    const bool finished = done.Wait(kGenerousWait);
    if (!finished)
    {
        rescue();
        if (!done.Wait(kGenerousWait))
        {
            std::fprintf(stderr, "the stop still waits for its worker\n");
            std::_Exit(1);
        }
    }
    helper.join();
    return finished;
}

// A worker blocked in a wait: OnStop signals it before the stop waits.
class cWaitingThread : public cThread
{
public:
    explicit cWaitingThread(cWorkerRecord& workerRecord) : record(workerRecord) {}
    ~cWaitingThread() override
    {
        Stop();
        record.exitedBeforeDestroyed = record.exits.load() == 1;
    }
    cEvent wake{true};
    cEvent waiting{true};

protected:
    bool Run() override
    {
        waiting.Set();
        record.woke = wake.Wait(cEvent::kInfinite);
        return true;
    }
    void OnStop() override
    {
        ++record.stops;
        wake.Set();
    }
    void OnExit() override { ++record.exits; }

private:
    cWorkerRecord& record;
};

TEST(Thread, OnStopWakesAWaitingWorkerBeforeTheWait)
{
    cWorkerRecord record;
    auto thread = std::make_unique<cWaitingThread>(record);
    cEvent* wake = &thread->wake;
    thread->Resume();
    ASSERT_TRUE(thread->waiting.Wait(kGenerousWait));
    // The derived destructor stops it; without OnStop first the stop would
    // wait for a worker that never wakes.
    EXPECT_TRUE(FinishesInTime([&] { thread.reset(); }, [wake] { wake->Set(); }));
    EXPECT_TRUE(record.woke.load());
    EXPECT_EQ(record.stops.load(), 1);
    EXPECT_EQ(record.exits.load(), 1);
    EXPECT_TRUE(record.exitedBeforeDestroyed.load());
}

// A worker that keeps running rounds until it is stopped.
class cBusyThread : public cThread
{
public:
    explicit cBusyThread(cWorkerRecord& workerRecord) : record(workerRecord) {}
    ~cBusyThread() override
    {
        Stop();
        record.exitedBeforeDestroyed = record.exits.load() == 1 && !stillRunning.load();
    }
    cEvent ranOnce{true};
    std::atomic<bool> stillRunning{false};

protected:
    bool Run() override
    {
        stillRunning = true;
        ranOnce.Set();
        std::this_thread::yield();
        stillRunning = false;
        return true;
    }
    void OnStop() override { ++record.stops; }
    void OnExit() override { ++record.exits; }

private:
    cWorkerRecord& record;
};

TEST(Thread, DerivedDestructorStopsARunningThread)
{
    cWorkerRecord record;
    auto thread = std::make_unique<cBusyThread>(record);
    thread->Resume();
    ASSERT_TRUE(thread->ranOnce.Wait(kGenerousWait));
    EXPECT_TRUE(FinishesInTime([&] { thread.reset(); }, [] {}));
    EXPECT_EQ(record.stops.load(), 1);
    EXPECT_EQ(record.exits.load(), 1);
    EXPECT_TRUE(record.exitedBeforeDestroyed.load());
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
