// Mean and 99th percentile of a benchmark's frame times, reported as microsecond counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vm::bench {

struct FrameStats {
    double count = 0;  ///< frames measured
    double total = 0;  ///< seconds
    double p99 = 0;    ///< seconds
};

/// Sorts `frames` (seconds) and sets the "frame_mean_us" and "frame_p99_us" counters.
inline FrameStats ReportFrames(benchmark::State& state, std::vector<double>& frames) {
    FrameStats stats;
    if (frames.empty()) return stats;
    stats.count = static_cast<double>(frames.size());
    for (double f : frames) stats.total += f;
    std::sort(frames.begin(), frames.end());
    stats.p99 = frames[std::min(frames.size() - 1, static_cast<std::size_t>(stats.count * 0.99))];
    state.counters["frame_mean_us"] = stats.total / stats.count * 1e6;
    state.counters["frame_p99_us"] = stats.p99 * 1e6;
    return stats;
}

}  // namespace vm::bench
