#pragma once

// The main loop's step: the time since the previous step, carried in double
// and handed out as float. A step never exceeds 0.1 s (the excess is dropped,
// never caught up) and is never negative (a clock reading earlier than the
// previous one gives 0 and changes nothing); the part of the time lost when
// rounding to float is carried into the next step, so the steps add up to
// the clock.

class TimeStepper
{
public:
    static constexpr float kMaxStep = 0.1f;

    void Start(double now)
    {
        previous = now;
        carry = 0.0;
    }

    float Advance(double now)
    {
        const double raw = (now - previous) + carry;
        const float dt = static_cast<float>(raw);
        if (static_cast<double>(dt) >= static_cast<double>(kMaxStep))
        {
            carry = 0.0;
            previous = now;
            return kMaxStep;
        }
        if (dt < 0.0f)
        {
            return 0.0f;
        }
        carry = raw - static_cast<double>(dt);
        previous = now;
        return dt;
    }

    double GetPrevious() const { return previous; }
    double GetCarry() const { return carry; }

private:
    double previous = 0.0;
    double carry = 0.0;
};
