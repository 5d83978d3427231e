#pragma once
// Rolling normalized power: 30 s sample window, a rolling-average buffer of 3600 values, one
// sample per second. Only its empty form exists so far.
#include <cstddef>
#include <deque>

namespace corvanta::app {

struct NpCalculator {
    static constexpr double window_seconds = 30.0;
    static constexpr std::size_t buffer_capacity = 3600;
    static constexpr double sample_interval = 1.0;
    std::deque<double> window;
    std::deque<double> rolling_averages;
};

}  // namespace corvanta::app
