/*
 * Keeps a sliding window of power samples with a running sum, and stores the fourth power of the
 * window's average for each accepted sample once the window is long enough. Both averages are
 * computed from these stores on request.
 */
#include "app/steps/np_calculator.h"

#include <cmath>
#include <numeric>

namespace corvanta::app {

NpCalculator::NpCalculator() { rolling_.reserve(3600); }  // an hour at one sample a second

void NpCalculator::push_sample(double time, std::optional<std::uint16_t> power) {
    if (!power || !std::isfinite(time)) return;
    // From 100 s, a sample at 97.9 s starts over, while one at 98 s is merely skipped below.
    if (time < last_time_ - kResetJumpBack) {
        window_.clear();
        rolling_.clear();
        window_sum_ = 0.0;
        total_ = 0.0;
        count_ = 1;
    } else {
        // Too soon, or less than 2 s back: the playhead has not passed the last sample yet.
        if (last_time_ >= 0.0 && time - last_time_ < 0.9 * interval_) return;
        ++count_;
    }
    const auto p = static_cast<float>(*power);
    last_time_ = time;
    total_ += p;
    window_.push_back({time, p});
    window_sum_ += p;
    // The sample just added is never older than the limit, so the window cannot run empty here.
    while (window_.front().time < time - kWindowSeconds) {
        window_sum_ -= window_.front().power;
        window_.pop_front();
    }
    if (time - window_.front().time < kMinWindowSpan) return;
    const double average = window_sum_ / static_cast<double>(window_.size());
    const double squared = average * average;
    rolling_.push_back(squared * squared);
}

std::optional<double> NpCalculator::normalized_power() const {
    if (rolling_.empty()) return std::nullopt;
    const double mean = std::accumulate(rolling_.begin(), rolling_.end(), 0.0) / static_cast<double>(rolling_.size());
    return std::pow(mean, 0.25);
}

std::optional<double> NpCalculator::average_power() const {
    if (count_ == 0) return std::nullopt;
    return total_ / static_cast<double>(count_);
}

}  // namespace corvanta::app
