/*
 * Supplies time from the standard steady clock or from a scripted clock that moves only when told
 * to. The scripted one guards its current time, queued readings and call records with one mutex,
 * so one thread may steer it while another reads or sleeps on it.
 */
#include "engine/platform/window/clock.h"

#include <chrono>
#include <thread>

namespace plat
{

namespace
{

class SteadyClock : public Clock
{
public:
    double Now() override
    {
        const auto sinceOrigin = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration<double>(sinceOrigin).count();
    }

    void Sleep(double seconds) override
    {
        if (seconds > 0.0)
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
    }
};

} // namespace

Clock& SystemClock()
{
    // Never deleted, so the clock stays usable while static destructors run.
    static SteadyClock* clock = new SteadyClock;
    return *clock;
}

FakeClock::FakeClock(double start) : now(start) {}

double FakeClock::Now()
{
    std::lock_guard<std::mutex> guard(mutex);
    ++reads;
    // A queued reading is absolute and replaces the current time: after queueing 5 and advancing
    // by 2 from 0, Now answers 5, not 7.
    if (!queued.empty())
    {
        now = queued.front();
        queued.pop_front();
    }
    return now;
}

void FakeClock::Sleep(double seconds)
{
    std::lock_guard<std::mutex> guard(mutex);
    // Zero and negative amounts are recorded too, though they don't move the time.
    sleeps.push_back(seconds);
    if (seconds > 0.0)
    {
        now += seconds;
    }
}

std::vector<double> FakeClock::Sleeps() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return sleeps;
}

void FakeClock::Set(double seconds)
{
    std::lock_guard<std::mutex> guard(mutex);
    now = seconds;
}

void FakeClock::Advance(double seconds)
{
    std::lock_guard<std::mutex> guard(mutex);
    now += seconds;
}

void FakeClock::QueueReading(double seconds)
{
    std::lock_guard<std::mutex> guard(mutex);
    queued.push_back(seconds);
}

int FakeClock::ReadCount() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return reads;
}

} // namespace plat
