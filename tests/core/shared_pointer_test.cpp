/*
 * Checks that a shared pointer deletes its object exactly once, when the last holder lets go. Test
 * objects add to a counter owned by the test as they are destroyed, so a missing, early or
 * repeated delete shows up in the number. The cases go through copying, assignment, reset, moves
 * and release, including self-assignment and empty holders, and end with several threads copying
 * one holder at once.
 */
#include "engine/source/core/shared_pointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Counted
{
    // The counter belongs to the test and must outlive the object, because the destructor writes
    // through this pointer.
    explicit Counted(int* deletionsValue) : deletions(deletionsValue) {}
    virtual ~Counted() { ++*deletions; }
    int* deletions;
};

// Deleted through the base: the derived destructor must run too.
struct DerivedCounted : Counted
{
    DerivedCounted(int* deletionsValue, int* derivedDeletionsValue)
        : Counted(deletionsValue), derivedDeletions(derivedDeletionsValue)
    {
    }
    ~DerivedCounted() override { ++*derivedDeletions; }
    int* derivedDeletions;
};
} // namespace

TEST(SharedPointerTest, FourHoldersDeleteOnceAtTheLastReleaseInAnyOrder)
{
    // Must start in ascending order: next_permutation returns false once it wraps round to that
    // order, so the loop covers all 24 release orders.
    std::array<int, 4> order = {0, 1, 2, 3};
    do
    {
        int deletions = 0;
        std::array<SharedPointer<Counted>, 4> holders;
        holders[0].Reset(new Counted(&deletions));
        for (int i = 1; i < 4; ++i)
        {
            holders[i] = holders[0];
        }
        EXPECT_EQ(holders[0].UseCount(), 4);
        for (int step = 0; step < 4; ++step)
        {
            holders[order[step]].Release();
            EXPECT_EQ(holders[order[step]].Get(), nullptr);
            EXPECT_EQ(deletions, step == 3 ? 1 : 0) << "release " << step + 1;
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SharedPointerTest, DeletesThroughTheVirtualDestructor)
{
    int deletions = 0;
    int derivedDeletions = 0;
    {
        SharedPointer<Counted> holder(new DerivedCounted(&deletions, &derivedDeletions));
        // Both holders end with this block. A count of 2 afterwards would mean that each of them
        // deleted the object.
        SharedPointer<Counted> copy(holder);
    }
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(derivedDeletions, 1);
}

TEST(SharedPointerTest, EmptyHoldersAndReset)
{
    SharedPointer<Counted> empty;
    empty.Release();
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(empty.UseCount(), 0);

    SharedPointer<Counted> fromNull(nullptr);
    EXPECT_FALSE(fromNull);
    SharedPointer<Counted> copyOfEmpty(fromNull);
    EXPECT_EQ(copyOfEmpty.UseCount(), 0);

    int deletions = 0;
    SharedPointer<Counted> holder(new Counted(&deletions));
    holder.Reset(nullptr);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(holder.UseCount(), 0);

    // Resetting a shared holder leaves the other holders' object alone.
    Counted* first = new Counted(&deletions);
    holder.Reset(first);
    SharedPointer<Counted> other(holder);
    holder.Reset(new Counted(&deletions));
    // The 1 is still from the Reset(nullptr) above. The first object lives on because other holds
    // it.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(other.Get(), first);
    EXPECT_EQ(other.UseCount(), 1);
    EXPECT_EQ(holder.UseCount(), 1);

    // Resetting to the object already held keeps it rather than freeing it.
    holder.Reset(holder.Get());
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(holder.UseCount(), 1);
}

TEST(SharedPointerTest, AssignToItselfOrToACopyKeepsTheObject)
{
    int deletions = 0;
    SharedPointer<Counted> holder(new Counted(&deletions));
    Counted* object = holder.Get();

    // The holder has the only reference, so dropping it before taking the new one would free the
    // object in the middle of the assignment.
    holder.Assign(holder);
    SharedPointer<Counted>& alias = holder;
    holder = alias;
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(holder.Get(), object);
    EXPECT_EQ(holder.UseCount(), 1);

    SharedPointer<Counted> copy(holder);
    // Both sides already share the object: one reference is taken and one dropped, so the count
    // stays at 2.
    holder.Assign(copy);
    copy.Assign(holder);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(holder.UseCount(), 2);

    holder.Release();
    copy.Release();
    EXPECT_EQ(deletions, 1);
}

TEST(SharedPointerTest, AssignReleasesTheOldObjectAndSharesTheNew)
{
    int oldDeletions = 0;
    int newDeletions = 0;
    SharedPointer<Counted> holder(new Counted(&oldDeletions));
    SharedPointer<Counted> source(new Counted(&newDeletions));

    holder.Assign(source);
    EXPECT_EQ(oldDeletions, 1);
    EXPECT_EQ(holder.Get(), source.Get());
    EXPECT_EQ(source.UseCount(), 2);

    // Assigning an empty holder empties this one.
    SharedPointer<Counted> empty;
    source.Assign(empty);
    EXPECT_EQ(source.Get(), nullptr);
    // Emptying source takes the count from 2 to 1. The object goes only when holder is emptied
    // too.
    EXPECT_EQ(newDeletions, 0);
    holder = empty;
    EXPECT_EQ(newDeletions, 1);
}

TEST(SharedPointerTest, MovingHandsTheReferenceOver)
{
    int deletions = 0;
    SharedPointer<Counted> holder(new Counted(&deletions));
    SharedPointer<Counted> moved(std::move(holder));
    // The moved-from holder is still in scope, so a copy in place of a move would give 2 here.
    EXPECT_EQ(moved.UseCount(), 1);

    std::vector<SharedPointer<Counted>> holders;
    for (int i = 0; i < 100; ++i)
    {
        // The vector reallocates as it grows, and a reference lost or doubled on the way would
        // spoil the total of 100 elements plus moved.
        holders.push_back(moved);
    }
    EXPECT_EQ(moved.UseCount(), 101);
    holders.clear();
    moved = SharedPointer<Counted>();
    EXPECT_EQ(deletions, 1);
}

TEST(SharedPointerTest, CopiesOnSeveralThreadsKeepTheCountExact)
{
    int deletions = 0;
    SharedPointer<Counted> holder(new Counted(&deletions));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&holder]
            {
                // Each round adds two references and drops them again. The threads only read the
                // holder itself; what they contend for is the count, and a lost update would leave
                // it off 1 or delete the object early.
                for (int i = 0; i < 20000; ++i)
                {
                    SharedPointer<Counted> copy(holder);
                    SharedPointer<Counted> another;
                    another = copy;
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(holder.UseCount(), 1);
    EXPECT_EQ(deletions, 0);
    holder.Release();
    EXPECT_EQ(deletions, 1);
}
