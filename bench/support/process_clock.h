#pragma once

// The processor time of the whole process, the driver's threads included:
// the steadier figure for GL work on a software rasteriser, whose raster
// threads do most of it. And the median of a few turns' figures.

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench
{

inline double ProcessMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
}

} // namespace bench
