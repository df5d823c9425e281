#pragma once

#include <cstdint>
#include <type_traits>

// One shared generator with the classic C run-time's range and sequence:
// 0..32767, and after a seed of 1 the values 41, 18467, 6334, ...
// Every call advances it; a lock makes it safe from any thread.

// Seeds from the current time in seconds.
void SeedRandom();
// Sets the generator's state directly, as srand does; for tests and replays.
void SetRandomSeed(uint32_t seed);

// 0 to 32767.
int Random();
// Random() / 32767: 0 to 1, both included.
float RandomUnit();
// count values of RandomUnit() with the lock taken once: the same values, in
// the same order, as count calls would give.
void RandomUnits(float* values, int count);
// min when min is not below max (nothing is drawn); else min + RandomUnit() * (max - min).
float RandomFloat(float min, float max);

// The value limited to the interval between the two bounds, given in either order.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> bound1, std::type_identity_t<T> bound2)
{
    const T low = bound1 < bound2 ? bound1 : bound2;
    const T high = bound1 < bound2 ? bound2 : bound1;
    if (value < low)
    {
        return low;
    }
    if (value > high)
    {
        return high;
    }
    return value;
}

// min <= value <= max.
template <class T>
constexpr bool IsInRange(T value, std::type_identity_t<T> min, std::type_identity_t<T> max)
{
    return min <= value && value <= max;
}
