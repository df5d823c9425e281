#pragma once

// The main loop's frame cap. Presentation normally paces the loop (the swap
// waits for the vertical blank); where the driver gives no vertical sync the
// cap keeps the loop near the display rate instead of spinning a core. The
// cap sits a little above the display rate, so a loop that presentation
// already paces never waits here and never misses a blank through it.
//
// The pacer works on the clock reading the loop takes for its step anyway:
// a wait before a frame shows up in the next frame's step, so the steps
// still add up to the clock.

class FramePacer
{
public:
    // Drivers that do not tell their rate (the offscreen one) count as this.
    static constexpr int kFallbackRate = 60;
    static constexpr double kHeadroom = 1.05;

    void Start(double now, int displayRate)
    {
        const int rate = displayRate > 0 ? displayRate : kFallbackRate;
        period = 1.0 / (static_cast<double>(rate) * kHeadroom);
        frameStart = now;
    }

    // The seconds to wait before the frame read at `now` begins: what is
    // left of the period since the previous frame began. A frame read
    // earlier than the previous one (the clock went back) waits nothing.
    double WaitBefore(double now)
    {
        const double elapsed = now - frameStart;
        const double wait = elapsed >= 0.0 && elapsed < period ? period - elapsed : 0.0;
        frameStart = now + wait;
        return wait;
    }

    double GetPeriod() const { return period; }

private:
    double period = 1.0 / (kFallbackRate * kHeadroom);
    double frameStart = 0.0;
};
