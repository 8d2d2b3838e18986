#pragma once
// Timing and memory figures of the benchmarks: how long a step takes, percentiles of a
// series of runs, and the process's peak memory.
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include <sys/resource.h>

// The value at fraction p (0 to 1) of the sorted values: 0.5 the median, 1 the largest;
// 0 when there are none.
inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

inline double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

template <typename F>
double MillisecondsOf(F&& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename F>
double SecondsOf(F&& step)
{
    return MillisecondsOf(std::forward<F>(step)) / 1000;
}

// The median time of a step done `runs` times.
template <typename F>
double MedianMillisecondsOf(int runs, F&& step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(MillisecondsOf(step));
    return Median(std::move(times));
}

// The most this process has held in memory so far, resident (only ever grows).
inline double PeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
