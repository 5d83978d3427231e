#pragma once
// Trailing averages of power and heart rate over 3, 10 or 30 s. The merged telemetry is
// resampled to whole seconds once, with running sums, so every later average is two binary
// searches and one subtraction.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "telemetry/point.h"
#include "telemetry/vocabulary.h"

namespace corvanta::telemetry {
struct TrackManager;
}

namespace corvanta::telemetry::display_averaging {

enum class AveragingChannel : std::uint8_t { Power, HeartRate };

// One sampled whole second; the sums and counts run over this and every earlier sample.
struct AveragingSample {
    std::int64_t time_ms = 0;
    std::uint64_t power_sum = 0;
    std::uint64_t heart_rate_sum = 0;
    std::uint32_t power_count = 0;       // samples with power, 0 W included
    std::uint32_t heart_rate_count = 0;  // samples with a heart rate other than 0
    bool operator==(const AveragingSample&) const = default;
};

struct DisplayAveragingSeries {
    // Seconds without a merged sample are absent, so neighbours may be more than 1000 ms apart.
    std::vector<AveragingSample> samples;
    // Nearest-rank 99th percentiles of the non-zero values: automatic gauge maxima.
    std::optional<std::uint16_t> power_p99;
    std::optional<std::uint8_t> heart_rate_p99;
    std::optional<std::uint8_t> cadence_p99;
};

struct WindowSum {
    std::uint64_t sum = 0;
    std::uint32_t count = 0;
    bool operator==(const WindowSum&) const = default;
};

struct AveragedReadouts {
    std::optional<std::uint16_t> power_w;
    std::optional<std::uint8_t> heart_rate_bpm;
};

inline constexpr std::size_t history_length = 61;
using History = std::array<std::optional<float>, history_length>;

// Longest time range that is resampled (14 days); longer ones give the empty series.
inline constexpr double max_series_seconds = 14.0 * 24 * 3600;

// Window length in seconds; none for Instant.
[[nodiscard]] std::optional<double> window_seconds(DisplayAveragingWindow window) noexcept;

// Samples every whole second of the manager's time range on its timeline.
[[nodiscard]] DisplayAveragingSeries build_per_second_samples(const TrackManager& manager);
// The same over any time range and source of merged samples; a long range is sampled on several
// threads at once, so `merged_point_at` must be safe to call concurrently.
[[nodiscard]] DisplayAveragingSeries build_per_second_samples(
    std::optional<std::pair<double, double>> time_range,
    const std::function<std::optional<TelemetryPoint>(double)>& merged_point_at);

// Sum and count of the channel over the half-open window (time - window, time]; with the clamp
// set, never reaching back before clamp_start (which is itself inside).
[[nodiscard]] std::optional<WindowSum> window_average(std::span<const AveragingSample> samples, double time, double window_s,
                                                      bool clamp, double clamp_start, AveragingChannel channel) noexcept;

// Rounded averages for the readouts; absent for Instant windows (the caller shows the raw value).
[[nodiscard]] AveragedReadouts averaged_power_and_heart_rate(const DisplayAveragingSeries& series, double time,
                                                             DisplayAveragingWindow power_window, bool power_clamp,
                                                             double power_clamp_start, DisplayAveragingWindow heart_rate_window,
                                                             bool heart_rate_clamp, double heart_rate_clamp_start) noexcept;

// The last 61 seconds for gauges, oldest first; the last entry belongs to the query time.
[[nodiscard]] History averaged_series(std::span<const AveragingSample> samples, double time, DisplayAveragingWindow window,
                                      bool clamp, double clamp_start, AveragingChannel channel) noexcept;

}  // namespace corvanta::telemetry::display_averaging
