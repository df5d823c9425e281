#pragma once

// A signal one thread waits on and another sets. A manual-reset event stays
// set (and releases every waiter) until Reset; an auto-reset event releases
// one waiter and clears itself.

#include <condition_variable>
#include <mutex>

class cEvent
{
public:
    // Wait time meaning "no time-out".
    static constexpr int kInfinite = -1;

    explicit cEvent(bool manualReset = false, bool initiallySet = false);
    cEvent(const cEvent&) = delete;
    cEvent& operator=(const cEvent&) = delete;

    void Set();
    void Reset();

    // Waits until the event is set or `milliseconds` have passed (kInfinite,
    // or any negative value, waits without a time-out; 0 only tests). Answers
    // true when the event was set.
    bool Wait(int milliseconds);

private:
    std::mutex mutex;
    std::condition_variable signal;
    bool manualReset;
    bool isSet;
};
