/*
 * Exercises the critical section, its scoped lock and the event, mostly by running real threads
 * against them. The lock tests check release from a second thread, because the owning thread could
 * re-enter a section that is still held and would notice nothing. The event tests poll with a zero
 * timeout to read the state without blocking, and wait without limit where a lost signal should
 * show as a hang.
 */
#include "engine/source/core/critical_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/source/core/event.h"

namespace
{

// Enters and leaves from another thread; hangs (and the test times out) when
// the section was left held.
void EnterFromAnotherThread(cCriticalSection& section)
{
    std::thread other([&section] { cScopedLock lock(section); });
    other.join();
}

TEST(CriticalSection, IsReentrant)
{
    cCriticalSection section;
    section.Enter();
    section.Enter();
    {
        // Both constructor forms, by reference and by pointer, nest inside the two explicit Enter
        // calls. The depth reaches four here and is back at two after the block.
        cScopedLock nested(section);
        cScopedLock again(&section);
    }
    section.Leave();
    section.Leave();
    EnterFromAnotherThread(section);
}

TEST(CriticalSection, ExcludesOtherThreads)
{
    cCriticalSection section;
    // A plain long, so the section alone keeps increments from being lost: 4 threads times 20000
    // rounds gives 80000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    cScopedLock outer(section);
                    cScopedLock inner(section); // re-entered by the owner
                    ++counter;
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}

enum class Exit
{
    Normally,
    Return,
    Break,
    Exception,
};

int LeaveBy(cCriticalSection& section, Exit how)
{
    for (int round = 0; round < 3; ++round)
    {
        // Constructed anew in each round, so Normally enters and leaves three times. The other
        // exits leave round 0 with the lock held.
        cScopedLock lock(section);
        if (how == Exit::Return)
            return 1;
        if (how == Exit::Break)
            break;
        if (how == Exit::Exception)
            throw std::runtime_error("leaving the scope");
    }
    return 0;
}

TEST(ScopedLock, LeavesOnEveryPathOutOfItsScope)
{
    for (Exit how : {Exit::Normally, Exit::Return, Exit::Break, Exit::Exception})
    {
        cCriticalSection section;
        try
        {
            LeaveBy(section, how);
        }
        catch (const std::runtime_error&)
        {
            EXPECT_EQ(how, Exit::Exception);
        }
        EnterFromAnotherThread(section);
    }
}

TEST(Event, AutoResetReleasesOneWaitAndClears)
{
    cEvent event;
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    EXPECT_FALSE(event.Wait(5)); // times out unset

    cEvent initiallySet(false, true);
    EXPECT_TRUE(initiallySet.Wait(0));
    EXPECT_FALSE(initiallySet.Wait(0));
}

TEST(Event, ManualResetStaysSetUntilReset)
{
    cEvent event(true);
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(cEvent::kInfinite));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, SetWakesWaitersOnOtherThreads)
{
    cEvent manual(true);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back(
            [&]
            {
                if (manual.Wait(cEvent::kInfinite))
                    ++woken;
            });
    // Set may run before a waiter reaches Wait. Manual reset keeps the event signalled, so late
    // arrivals pass too.
    manual.Set();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), 3);

    cEvent automatic;
    std::thread waiter([&] { EXPECT_TRUE(automatic.Wait(cEvent::kInfinite)); });
    automatic.Set();
    waiter.join();
    EXPECT_FALSE(automatic.Wait(0)); // the waiter consumed it
}

} // namespace
