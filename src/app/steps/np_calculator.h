#pragma once
// Live normalized power while the preview plays: the fourth root of the mean of the fourth powers
// of 30-second rolling average power, fed with the power under the playhead on every tick.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvanta::app {

class NpCalculator {
public:
    static constexpr double window_seconds = 30.0;
    // A window counts once it spans nearly its full length.
    static constexpr double min_window_span = 28.5;
    // A jump back by more than this restarts the calculation.
    static constexpr double reset_jump_back = 2.0;
    static constexpr std::size_t window_capacity = 32;

    NpCalculator() { window_.resize(window_capacity); }

    // One playback tick at `time` seconds of telemetry time. A tick without power changes
    // nothing; one that comes less than 0.9 s after the last accepted sample is skipped.
    void push_sample(double time, std::optional<std::uint16_t> power) {
        if (!power || !std::isfinite(time)) return;
        if (time < last_time_ - reset_jump_back) {
            clear_window();
            rolling_sum_ = 0.0;
            rolling_count_ = 0;
            total_ = 0.0;
            count_ = 1;
        } else {
            if (last_time_ >= 0.0 && time - last_time_ < 0.9 * interval_) return;
            ++count_;
        }
        const auto p = static_cast<float>(*power);
        last_time_ = time;
        total_ += p;
        push_back({time, p});
        window_sum_ += p;
        while (time - window_seconds > front().time) {
            window_sum_ -= front().power;
            pop_front();
        }
        if (time - front().time >= min_window_span) {
            const double average = window_sum_ / static_cast<double>(window_size_);
            const double squared = average * average;
            // The mean is taken over the running sum: adding in order gives the same value as
            // summing the list of fourth powers afresh on every read.
            rolling_sum_ += squared * squared;
            ++rolling_count_;
        }
    }

    // None until one 30-second window has been complete since the last reset.
    [[nodiscard]] std::optional<double> normalized_power() const {
        if (rolling_count_ == 0) return std::nullopt;
        return std::pow(rolling_sum_ / static_cast<double>(rolling_count_), 0.25);
    }

    // None before the first accepted sample.
    [[nodiscard]] std::optional<double> average_power() const {
        if (count_ == 0) return std::nullopt;
        return total_ / static_cast<double>(count_);
    }

    [[nodiscard]] std::uint64_t sample_count() const { return count_; }
    [[nodiscard]] std::size_t window_size() const { return window_size_; }
    [[nodiscard]] std::size_t rolling_count() const { return rolling_count_; }
    [[nodiscard]] double last_time() const { return last_time_; }

private:
    struct Sample {
        double time = 0.0;
        float power = 0.0f;
    };

    // The window is a ring over `window_`; it doubles when full, which at one sample per second
    // never happens, so a steady tick allocates nothing.
    const Sample& front() const { return window_[head_]; }
    void push_back(Sample s) {
        if (window_size_ == window_.size()) {
            std::vector<Sample> grown(window_.size() * 2);
            for (std::size_t i = 0; i < window_size_; ++i) grown[i] = window_[(head_ + i) % window_.size()];
            window_ = std::move(grown);
            head_ = 0;
        }
        window_[(head_ + window_size_) % window_.size()] = s;
        ++window_size_;
    }
    void pop_front() {
        head_ = (head_ + 1) % window_.size();
        --window_size_;
    }
    void clear_window() {
        head_ = 0;
        window_size_ = 0;
        window_sum_ = 0.0;
    }

    std::vector<Sample> window_;
    std::size_t head_ = 0;
    std::size_t window_size_ = 0;
    double window_sum_ = 0.0;
    double rolling_sum_ = 0.0;
    std::size_t rolling_count_ = 0;
    double total_ = 0.0;
    std::uint64_t count_ = 0;
    double last_time_ = -1.0;
    double interval_ = 1.0;
};

}  // namespace corvanta::app
