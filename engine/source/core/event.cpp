#include "engine/source/core/event.h"

#include <chrono>

cEvent::cEvent(bool manual, bool initiallySet) : manualReset(manual), isSet(initiallySet) {}

void cEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        isSet = true;
    }
    if (manualReset)
        signal.notify_all();
    else
        signal.notify_one();
}

void cEvent::Reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    isSet = false;
}

bool cEvent::Wait(int milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto isSignalled = [this] { return isSet; };
    if (milliseconds < 0)
        signal.wait(lock, isSignalled);
    else if (!signal.wait_for(lock, std::chrono::milliseconds(milliseconds), isSignalled))
        return false;
    if (!manualReset)
        isSet = false;
    return true;
}
