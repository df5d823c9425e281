#pragma once

// Monotonic time in seconds behind an interface, so that the main loop and
// everything that times itself can run on a scripted clock in tests.

#include <deque>
#include <mutex>

namespace plat
{

class Clock
{
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary origin; never goes back on the real clock.
    // Safe to call from any thread.
    virtual double Now() = 0;
};

// The process's steady clock.
Clock& SystemClock();

// A clock that answers what it is told. Queued readings are handed out one
// per call to Now (and then stay the current time); with none queued, Now
// answers the current time.
class FakeClock : public Clock
{
public:
    explicit FakeClock(double start = 0.0);

    double Now() override;

    void Set(double seconds);
    void Advance(double seconds);
    void QueueReading(double seconds);
    int ReadCount() const;

private:
    mutable std::mutex mutex;
    double now;
    std::deque<double> queued;
    int reads = 0;
};

} // namespace plat
