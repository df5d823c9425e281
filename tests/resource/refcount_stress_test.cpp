// Reference counting from several threads at once: the loads and unloads
// stay balanced and no thread ever holds a reference to an unloaded
// resource.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/source/Archiver/archiver.h"
#include "engine/source/Archiver/pack_file.h"
#include "engine/source/resource/resource.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "tests/resource/resource_test_support.h"

namespace
{

// Drives reference counting and pack reads from several threads and checks afterwards that nothing
// went wrong. A resource that watches its own state is referenced and released by competing
// threads, while the pack tests write small packs, mount them and read entries straight through
// their sources. Threads only add to atomic failure counters. The main thread joins them before it
// checks those counters, and in the pack tests before it removes the group whose resource pointers
// they use.
class cCheckedResource : public cResource
{
public:
    cCheckedResource() : cResource("stress", ResourceSource()) {}

    bool Load() override
    {
        // exchange returns the previous value, so true here means a second load ran with no unload
        // in between.
        if (ready.exchange(true))
        {
            doubleLoads.fetch_add(1);
        }
        // Data written by the load must be visible to every holder.
        payload = 12345;
        loads.fetch_add(1);
        return true;
    }

    void Unload() override
    {
        // Cleared so that a holder still reading after an unload sees 0 instead of 12345, even if
        // it has just seen ready as true.
        payload = 0;
        if (!ready.exchange(false))
        {
            doubleUnloads.fetch_add(1);
        }
        unloads.fetch_add(1);
    }

    std::string GetTypeName() override { return "stress"; }

    // A plain int on purpose of the check: only the ordering given by AddRefResource makes the
    // value written in Load visible to the other threads.
    int payload = 0;
    std::atomic<bool> ready{false};
    std::atomic<int> loads{0};
    std::atomic<int> unloads{0};
    std::atomic<int> doubleLoads{0};
    std::atomic<int> doubleUnloads{0};
};

TEST(ResourceCountingStress, ThreadsReferenceAndReleaseWithoutLosingTheLoadedState)
{
    // Never registered and in no group, so the threads below are its only users and the count must
    // return to 0.
    cCheckedResource resource;
    constexpr int kThreads = 4;
    constexpr int kRounds = 100000;
    std::atomic<int> unloadedWhileHeld{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&resource, &unloadedWhileHeld]
            {
                // The four threads make 400000 reference and release pairs in all. The count moves
                // between 0 and 4, and each drop to 0 followed by a new reference is one more
                // unload and load.
                for (int round = 0; round < kRounds; ++round)
                {
                    AddRefResource(&resource);
                    // Checked between taking and releasing the reference, the span in which the
                    // resource has to stay loaded.
                    if (!resource.ready.load() || resource.payload != 12345)
                    {
                        unloadedWhileHeld.fetch_add(1);
                    }
                    ReleaseResource(&resource);
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(unloadedWhileHeld.load(), 0);
    EXPECT_EQ(resource.doubleLoads.load(), 0);
    EXPECT_EQ(resource.doubleUnloads.load(), 0);
    EXPECT_EQ(resource.GetReferenceCount(), 0);
    EXPECT_EQ(resource.loads.load(), resource.unloads.load());
    // How many loads happen depends on the scheduling, from one up to one per round, so only the
    // lower bound and the balance with unloads can be checked.
    EXPECT_GE(resource.loads.load(), 1);
    EXPECT_FALSE(resource.IsLoaded());
}

// Entries of one pack read on several threads at once: each read goes to
// the shared file at its own offset, so every thread gets its own bytes.
TEST(PackReadStress, EntriesOfOnePackReadOnSeveralThreads)
{
    resource_test::TempFolder folder;
    constexpr int kEntries = 8;
    for (int i = 0; i < kEntries; ++i)
    {
        // Each entry has its own length and letter, from 20000 times 'a' to 20007 times 'h', so
        // bytes from a neighbouring entry or a wrong length cannot match.
        folder.Write("data/entry" + std::to_string(i) + ".bin",
                     std::string(20000 + i, static_cast<char>('a' + i)));
    }
    cResourceManager* manager = cResourceManager::Instance();
    const std::string data = folder.path + "/data";
    const std::string pack = folder.path + "/data.pack";
    manager->AddGroup(data);
    {
        // The inner block destroys the output stream before the pack is mounted and read.
        cFileStream output(pack, 0, 6, 2);
        ASSERT_TRUE(manager->WriteGroup(data, output, cArchiver::kModeStored));
    }
    manager->RemoveGroup(data);
    manager->AddGroup(pack);
    const cResourceGroup* group = manager->FindGroup(pack);
    // Must hold before the loop below indexes entries 0 to 7.
    ASSERT_EQ(group->GetResources().size(), static_cast<size_t>(kEntries));

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kEntries; ++t)
    {
        // Pairs thread t with entry t, which relies on the pack listing its entries in name order.
        cResource* resource = group->GetResources()[t];
        threads.emplace_back(
            [resource, t, &wrong]
            {
                const std::string expected(20000 + t, static_cast<char>('a' + t));
                for (int round = 0; round < 200; ++round)
                {
                    // A fresh stream for each read, so no thread shares a destination buffer with
                    // another.
                    cMemoryStream bytes;
                    if (!resource->GetSource().ReadAll(bytes) ||
                        std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()) !=
                            expected)
                    {
                        wrong.fetch_add(1);
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    manager->RemoveGroup(pack);
}

// One packed resource read on two threads at once, stored and compressed:
// every read gives the file's bytes, whatever the other thread does with
// the same entry meanwhile.
TEST(PackReadStress, OneEntryReadOnTwoThreads)
{
    resource_test::TempFolder folder;
    // Not one repeated byte, so a read from a wrong offset shows.
    std::string contents(200000, '\0');
    for (size_t i = 0; i < contents.size(); ++i)
    {
        // Neighbouring bytes mostly differ by one, with a skip now and then: i = 42 gives 42 and i
        // = 43 gives 44. The low byte repeats only after 32768 positions.
        contents[i] = static_cast<char>((i * 131) >> 7);
    }
    folder.Write("data/shared.bin", contents);
    cResourceManager* manager = cResourceManager::Instance();
    const std::string data = folder.path + "/data";
    manager->AddGroup(data);
    const std::string packs[] = {folder.path + "/stored.pack", folder.path + "/zlib.pack"};
    const int modes[] = {cArchiver::kModeStored, cArchiver::kModeDefault};
    for (int which = 0; which < 2; ++which)
    {
        cFileStream output(packs[which], 0, 6, 2);
        ASSERT_TRUE(manager->WriteGroup(data, output, modes[which]));
    }
    manager->RemoveGroup(data);

    for (int which = 0; which < 2; ++which)
    {
        manager->AddGroup(packs[which]);
        const cResourceGroup* group = manager->FindGroup(packs[which]);
        ASSERT_EQ(group->GetResources().size(), 1u);
        cResource* resource = group->GetResources()[0];
        // Makes sure the second pass really reads compressed data; otherwise both passes could
        // exercise the same stored path.
        ASSERT_EQ(resource->GetSource().GetMethod(), which == 0 ? "" : "Zlib");

        constexpr int kThreads = 2;
        constexpr int kRounds = 300;
        std::atomic<int> wrong{0};
        // A start gate: each thread counts down and spins until the value is 0. The first one sees
        // 1 and waits, so it cannot finish many rounds before the second exists.
        std::atomic<int> waiting{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back(
                [resource, &contents, &wrong, &waiting]
                {
                    waiting.fetch_sub(1);
                    while (waiting.load() > 0)
                    {
                    }
                    for (int round = 0; round < kRounds; ++round)
                    {
                        cMemoryStream bytes;
                        // The size is compared before memcmp, which would otherwise read past the
                        // end of a short result.
                        if (!resource->GetSource().ReadAll(bytes) || bytes.GetSize() != contents.size() ||
                            std::memcmp(bytes.GetData(), contents.data(), contents.size()) != 0)
                        {
                            wrong.fetch_add(1);
                        }
                    }
                });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_EQ(wrong.load(), 0) << packs[which];
        // Only after the joins, since the threads use a resource pointer taken from this group.
        manager->RemoveGroup(packs[which]);
    }
}

} // namespace
