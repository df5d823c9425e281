// Crashes on purpose in the way its one argument names, so that the crash
// reporter can be watched from outside:
//   null, abort, purevirtual, throw, divide, overflow, thread, thread-overflow,
//   heap (a double free the allocator catches while it holds its lock, with
//   a second thread alive, so the allocator really locks),
//   brokenheap (the allocator's caches broken first, so that the report's
//   first allocation faults once more), loaderlock (a second thread stopped
//   inside the dynamic loader's module walk, holding its lock), reportfault
//   (an abort whose report faults half way, outside any guarded step)
// and, optionally, a log directory as the loaded settings would give it.
// It opens the log in the current folder first, as the game does.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <link.h>
#include <unistd.h>

#include "engine/library/debug/include/crash.h"
#include "engine/platform/system/crash/crash_capture.h"
#include "engine/source/core/thread.h"
#include "engine/source/log/log.h"
#include "engine/source/settings/settings.h"

// Installed before main, as in the game.
static const bool crashHandlerInstalled = InstallCrashHandler();

// Kept out of the optimiser's sight, so each crash really happens where the
// function says.
int* volatile nullTarget = nullptr;
volatile int zeroDivisor = 0;
volatile int recursionLimit = 1 << 30;
void* volatile heapVictim = nullptr;

// Plain system calls, as the reporter writes.
void WriteCrashRecordForProbe(const char* text)
{
    plat::crash::DebugOutput(text);
    plat::crash::DebugOutput("\n");
}

__attribute__((noinline)) void CrashNullWrite()
{
    *nullTarget = 1;
}

__attribute__((noinline)) void CrashAbort()
{
    std::abort();
}

class cProbeBase
{
public:
    __attribute__((noinline)) cProbeBase() { CallHook(); }
    virtual ~cProbeBase() = default;

    __attribute__((noinline)) void CallHook() { Hook(); }

    virtual void Hook() = 0;
};

class cProbeDerived : public cProbeBase
{
public:
    void Hook() override {}
};

__attribute__((noinline)) void CrashPureVirtual()
{
    cProbeDerived derived;
    derived.Hook();
}

__attribute__((noinline)) void CrashUncaughtException()
{
    throw std::runtime_error("nobody catches this");
}

__attribute__((noinline)) int CrashDivideByZero()
{
    return 100 / zeroDivisor;
}

__attribute__((noinline)) int CrashStackOverflow(int depth)
{
    volatile char block[4096];
    block[0] = static_cast<char>(depth);
    if (depth >= recursionLimit)
        return block[0];
    return CrashStackOverflow(depth + 1) + block[0];
}

__attribute__((noinline)) void CrashOnWorkerThread()
{
    *nullTarget = 2;
}

// Frees one heap block twice. The allocator's per-thread cache is filled
// first, so both frees reach the shared arena, and the block is kept away
// from the top of the heap by a neighbour; the second free then finds the
// block already free under the arena's lock and aborts holding it.
__attribute__((noinline)) void CrashDoubleFree()
{
    constexpr size_t kBlockSize = 2000;
    void* cached[16];
    for (void*& block : cached)
        block = std::malloc(kBlockSize);
    // Read back through a volatile, so the compiler does not see the second free.
    heapVictim = std::malloc(kBlockSize);
    void* neighbour = std::malloc(kBlockSize);
    for (void* block : cached)
        std::free(block);
    std::free(heapVictim);
    std::free(heapVictim);
    std::free(neighbour);
}

// Points the allocator's per-thread cache of every small block size at
// address 0x10, so that the second allocation of a size faults inside the
// allocator, then crashes. A freed block's first word is its cache link,
// stored mangled with the block's own address.
__attribute__((noinline)) void CrashWithBrokenHeap()
{
    constexpr size_t kSizes = 64;
    constexpr size_t kCached = 7;
    static void* blocks[kSizes][kCached + 2];
    for (size_t size = 0; size < kSizes; ++size)
    {
        // Emptying the cache first puts the two freed blocks at its head.
        for (void*& block : blocks[size])
            block = std::malloc(24 + 16 * size);
        for (size_t i = 0; i < kCached; ++i)
            std::free(blocks[size][i]);
        for (size_t i = 0; i < kCached; ++i)
            blocks[size][i] = std::malloc(24 + 16 * size);
        std::free(blocks[size][kCached]);
        std::free(blocks[size][kCached + 1]);
    }
    for (size_t size = 0; size < kSizes; ++size)
    {
        auto* link = static_cast<uintptr_t*>(blocks[size][kCached + 1]);
        *link = (reinterpret_cast<uintptr_t>(link) >> 12) ^ 0x10;
    }
    *nullTarget = 3;
}

// A report that faults outside the steps the reporter guards.
__attribute__((noinline)) int FaultingReport(ExceptionPointers*)
{
    WriteCrashRecordForProbe("report begun");
    *nullTarget = 4;
    return 1;
}

std::atomic<bool> insideLoader{false};

int StallInsideLoader(dl_phdr_info*, size_t, void*)
{
    insideLoader.store(true);
    for (;;)
        pause();
}

// Walks the loaded modules and stops in the walk for good, so the loader's
// lock stays held.
class cLoaderLockThread : public cThread
{
protected:
    bool Run() override
    {
        dl_iterate_phdr(&StallInsideLoader, nullptr);
        return false;
    }
};

// A thread that only waits, so the process counts as multi-threaded.
class cIdleThread : public cThread
{
public:
    ~cIdleThread() override { Stop(); }

protected:
    bool Run() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return true;
    }
};

class cCrashingThread : public cThread
{
public:
    explicit cCrashingThread(bool overflowStack) : overflow(overflowStack) {}

    ~cCrashingThread() override { Stop(); }

protected:
    bool Run() override
    {
        if (overflow)
            CrashStackOverflow(0);
        else
            CrashOnWorkerThread();
        return false;
    }

private:
    bool overflow;
};

int main(int argc, char** argv)
{
    if (argc < 2 || !crashHandlerInstalled)
    {
        std::fprintf(
            stderr,
            "usage: crash_probe "
            "null|abort|purevirtual|throw|divide|overflow|thread|thread-overflow|heap|brokenheap|loaderlock|"
            "reportfault "
            "[log directory]\n");
        return 2;
    }
    cSettings::Instance()->Set("short_name", "crash_probe");
    if (argc >= 3)
        cSettings::Instance()->Set("log_directory", argv[2]);
    cLog::Instance()->Open();
    LOGF(0, "crash probe: %s", argv[1]);

    const char* mode = argv[1];
    if (!std::strcmp(mode, "null"))
        CrashNullWrite();
    else if (!std::strcmp(mode, "abort"))
        CrashAbort();
    else if (!std::strcmp(mode, "purevirtual"))
        CrashPureVirtual();
    else if (!std::strcmp(mode, "throw"))
        CrashUncaughtException();
    else if (!std::strcmp(mode, "divide"))
        return CrashDivideByZero();
    else if (!std::strcmp(mode, "overflow"))
        return CrashStackOverflow(0);
    else if (!std::strcmp(mode, "brokenheap"))
        CrashWithBrokenHeap();
    else if (!std::strcmp(mode, "reportfault"))
    {
        SetCrashCallback(&FaultingReport);
        CrashAbort();
    }
    else if (!std::strcmp(mode, "loaderlock"))
    {
        // Leaked: the thread never returns, and the crash ends the process.
        (new cLoaderLockThread)->Resume();
        while (!insideLoader.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CrashNullWrite();
    }
    else if (!std::strcmp(mode, "heap"))
    {
        cIdleThread idle;
        idle.Resume();
        CrashDoubleFree();
    }
    else if (!std::strcmp(mode, "thread") || !std::strcmp(mode, "thread-overflow"))
    {
        cCrashingThread worker(!std::strcmp(mode, "thread-overflow"));
        worker.Resume();
        // The worker ends the process; this is only a backstop.
        std::this_thread::sleep_for(std::chrono::seconds(30));
    }
    std::fprintf(stderr, "crash_probe: no crash for \"%s\"\n", mode);
    return 1;
}
