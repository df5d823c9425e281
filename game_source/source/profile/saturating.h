#pragma once

// The game's counters (money, wealth, workers, materials, people) and the
// prices, values and times turned into them stay in the 32-bit range: a
// script or a data file that asks for too much stops at the end of the
// range rather than wrapping round to the other end, and a value that is no
// number counts as 0.

#include <cmath>
#include <cstdint>

inline void AddSaturated(int32_t& counter, int64_t amount)
{
    const int64_t sum = static_cast<int64_t>(counter) + amount;
    counter = static_cast<int32_t>(sum < INT32_MIN ? INT32_MIN : sum > INT32_MAX ? INT32_MAX : sum);
}

// Truncated toward zero, as a cast truncates, but held to the range.
inline int32_t SaturatedInt(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value <= static_cast<double>(INT32_MIN))
    {
        return INT32_MIN;
    }
    if (value >= static_cast<double>(INT32_MAX))
    {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}
