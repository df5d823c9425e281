#pragma once

// The processor time of the calling thread. The paired benchmarks time both
// sides with it, so a loaded machine (other processes taking the cores)
// shifts neither side's figure.

#include <ctime>

namespace bench
{

inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace bench
