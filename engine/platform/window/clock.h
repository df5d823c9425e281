#pragma once

// Monotonic time in seconds behind an interface, so that the main loop and
// everything that times itself can run on a scripted clock in tests. The
// clock also sleeps, so a loop that waits out a frame waits on the same
// time it reads.

#include <deque>
#include <mutex>
#include <vector>

namespace plat
{

class Clock
{
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary origin; never goes back on the real clock.
    // Safe to call from any thread.
    virtual double Now() = 0;
    // Blocks the calling thread for about that long (nothing for 0 or less).
    virtual void Sleep(double seconds) = 0;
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
    // Never blocks: moves the current time on by the amount and notes it.
    void Sleep(double seconds) override;

    void Set(double seconds);
    void Advance(double seconds);
    void QueueReading(double seconds);
    int ReadCount() const;
    // Every amount Sleep was asked for, in order.
    std::vector<double> Sleeps() const;

private:
    mutable std::mutex mutex;
    double now;
    std::deque<double> queued;
    int reads = 0;
    std::vector<double> sleeps;
};

} // namespace plat
