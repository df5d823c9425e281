#include "engine/source/core/thread.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <system_error>
#include <vector>

namespace
{

struct ThreadRegistry
{
    std::mutex mutex;
    std::vector<cThread*> threads;
};

// Never freed: threads may still be destroyed after static destruction began.
ThreadRegistry& ThreadRegistryOf()
{
    static auto* registry = new ThreadRegistry;
    return *registry;
}

std::atomic<void (*)()> startHook{nullptr};
std::atomic<bool> creationFails{false};

} // namespace

void SetThreadStartHook(void (*hook)())
{
    startHook.store(hook);
}

void SetThreadCreationFailsForTesting(bool fails)
{
    creationFails.store(fails);
}

cThread::cThread()
{
    try
    {
        if (creationFails.load())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        handle = std::thread(&cThread::ThreadProc, this);
        threadId = handle.get_id();
        started = true;
    }
    catch (const std::system_error& error)
    {
        // The object still works; Resume and Stop return at once.
        std::fprintf(stderr, "cThread: the thread could not be created (%s)\n", error.what());
    }
    Register();
}

cThread::~cThread()
{
    Unregister();
    if (IsWorker())
    {
        // Destroyed by its own worker: nobody is left to wait for it.
        handle.detach();
        return;
    }
    if (running.load() && !stopRequested.load())
    {
        // The derived class should have stopped the worker in its own
        // destructor; Run may be executing on a half-destroyed object.
        std::fprintf(stderr, "cThread: destroyed while its worker still runs\n");
        assert(!"cThread destroyed while running: call Stop in the derived destructor");
    }
    Stop();
}

void cThread::Resume()
{
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        gateOpen = true;
    }
    gateSignal.notify_one();
}

void cThread::Stop()
{
    const bool alreadyRequested = stopRequested.exchange(true);
    if (IsWorker())
        return;
    if (!alreadyRequested)
    {
        OnStop();
        Resume();
    }
    // Also when the stop was requested before (from inside Run, say): the
    // worker may still be finishing its round, and the object must not go
    // away under it. Waiting twice costs nothing.
    std::lock_guard<std::mutex> lock(joinMutex);
    if (handle.joinable())
        handle.join();
}

void cThread::StopAll()
{
    auto& registry = ThreadRegistryOf();
    for (;;)
    {
        // A snapshot, stopped outside the lock: a worker's exit path may
        // construct or destroy threads, which takes the registry lock.
        std::vector<cThread*> snapshot;
        {
            std::lock_guard<std::mutex> lock(registry.mutex);
            snapshot.swap(registry.threads);
        }
        if (snapshot.empty())
            return;
        for (cThread* thread : snapshot)
            thread->Stop();
    }
}

void cThread::OnStop() {}

void cThread::OnExit() {}

void cThread::ThreadProc()
{
    if (auto hook = startHook.load())
        hook();
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        gateSignal.wait(lock, [this] { return gateOpen; });
    }
    running.store(true);
    while (!stopRequested.load())
    {
        if (!Run())
            break;
    }
    OnExit();
    running.store(false);
}

bool cThread::IsWorker() const
{
    return started && std::this_thread::get_id() == threadId;
}

void cThread::Register()
{
    auto& registry = ThreadRegistryOf();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (std::find(registry.threads.begin(), registry.threads.end(), this) == registry.threads.end())
        registry.threads.push_back(this);
}

void cThread::Unregister()
{
    auto& registry = ThreadRegistryOf();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.threads.erase(std::remove(registry.threads.begin(), registry.threads.end(), this),
                           registry.threads.end());
}
