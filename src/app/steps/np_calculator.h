#pragma once
// Live normalized power while the preview plays, for a ride without its precomputed series: the
// fourth root of the mean of the fourth powers of 30-second rolling average power, fed with the
// power under the playhead on every playing refresh.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace corvanta::app {

class NpCalculator {
public:
    static constexpr double kWindowSeconds = 30.0;
    // A window counts once it spans nearly its full length.
    static constexpr double kMinWindowSpan = 28.5;
    // A jump back by more than this starts over (the playhead was moved back).
    static constexpr double kResetJumpBack = 2.0;

    NpCalculator();

    // One sample at `time` seconds on the telemetry time line. A sample without power changes
    // nothing; one less than 0.9 intervals after the last accepted one is skipped.
    void push_sample(double time, std::optional<std::uint16_t> power);

    // None until one window has spanned 28.5 s since the last reset.
    [[nodiscard]] std::optional<double> normalized_power() const;
    // None before the first accepted sample.
    [[nodiscard]] std::optional<double> average_power() const;

    [[nodiscard]] std::uint64_t count() const { return count_; }
    [[nodiscard]] std::size_t rolling_size() const { return rolling_.size(); }
    [[nodiscard]] std::size_t window_size() const { return window_.size(); }
    [[nodiscard]] double last_time() const { return last_time_; }

private:
    struct Sample {
        double time = 0.0;
        float power = 0.0f;
    };
    std::deque<Sample> window_;
    std::vector<double> rolling_;  // each counted window's average to the fourth power
    double window_sum_ = 0.0;
    double total_ = 0.0;
    std::uint64_t count_ = 0;
    double last_time_ = -1.0;
    double interval_ = 1.0;
};

}  // namespace corvanta::app
