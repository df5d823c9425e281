/*
 * Runs a linear congruential generator on one shared state, with seeding and drawing behind the
 * same mutex.
 */
#include "engine/source/math/random.h"

#include <ctime>
#include <mutex>

namespace
{

// Constant-initialised, so usable from any static constructor.
std::mutex randomLock;
uint32_t randomState = 1;

} // namespace

void SeedRandom()
{
    SetRandomSeed(static_cast<uint32_t>(std::time(nullptr)));
}

void SetRandomSeed(uint32_t seed)
{
    std::lock_guard<std::mutex> lock(randomLock);
    randomState = seed;
}

int Random()
{
    std::lock_guard<std::mutex> lock(randomLock);
    // Unsigned overflow wraps, as the sequence requires. From state 1 the new state is 2745024,
    // and its upper bits give 41.
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}

float RandomUnit()
{
    return static_cast<float>(Random()) / 32767.0f;
}

void RandomUnits(float* values, int count)
{
    // The step is repeated below because calling Random() here would lock the non-recursive mutex
    // twice.
    std::lock_guard<std::mutex> lock(randomLock);
    for (int i = 0; i < count; ++i)
    {
        randomState = randomState * 214013u + 2531011u;
        values[i] = static_cast<float>(static_cast<int>((randomState >> 16) & 0x7FFFu)) / 32767.0f;
    }
}

float RandomFloat(float min, float max)
{
    if (!(min < max))
    {
        return min;
    }
    return min + RandomUnit() * (max - min);
}
