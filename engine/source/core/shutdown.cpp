/*
 * Runs the program's one-time teardown and keeps the list of plain functions that finish it. The
 * list is drained from the back under its mutex, so an action registered by a running action is
 * the next to run.
 */
#include "engine/source/core/shutdown.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/source/core/singleton.h"
#include "engine/source/core/thread.h"

namespace
{

struct ShutdownActions
{
    std::mutex mutex;
    std::vector<void (*)()> actions;
};

ShutdownActions& Actions()
{
    static auto* actions = new ShutdownActions;
    return *actions;
}

std::atomic<bool> shutDown{false};

} // namespace

void AddShutdownAction(void (*action)())
{
    if (action == nullptr)
        return;
    auto& registered = Actions();
    std::lock_guard<std::mutex> lock(registered.mutex);
    registered.actions.push_back(action);
}

bool EngineShutdownStarted()
{
    return shutDown.load();
}

void EngineShutdown()
{
    // Setting and testing in one step lets one caller through; a second returns at once, without
    // waiting for the teardown.
    if (shutDown.exchange(true))
        return;
    cThread::StopAll();
    cSingleton::DestroyAll();
    auto& registered = Actions();
    for (;;)
    {
        void (*action)();
        {
            std::lock_guard<std::mutex> lock(registered.mutex);
            if (registered.actions.empty())
                return;
            action = registered.actions.back();
            registered.actions.pop_back();
        }
        // Called with the mutex released, since the action may itself call AddShutdownAction.
        action();
    }
}
