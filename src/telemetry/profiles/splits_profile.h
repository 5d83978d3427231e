#pragma once
// Kilometre and mile splits: the completed ones with their times and the change from the split
// before, the split in progress at any elapsed time, and the partial split at the end.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

inline constexpr double metric_split_m = 1000.0;
inline constexpr double imperial_split_m = 1609.344;

struct SplitsSeriesSample {
    std::int64_t time_ms = 0;
    double elapsed_s = 0.0;  // gaps longer than 60 s count 0
    double distance_m = 0.0;
};

struct Split {
    double end_distance_m = 0.0;
    double end_elapsed_s = 0.0;
    double split_time_s = 0.0;
    double speed_mps = 0.0;
    double delta_s = 0.0;      // change from the previous split's time; 0 for the first and for partials
    std::uint32_t number = 0;  // 1-based
    bool partial = false;
};

struct SplitsReading {
    // Leading part of the profile's list: valid while the profile lives and is not rebuilt.
    std::span<const Split> completed;
    std::optional<Split> current;
};

struct SplitsProfile {
    std::vector<Split> metric_splits;
    std::vector<Split> imperial_splits;
    std::vector<SplitsSeriesSample> series;
    std::optional<Split> final_metric_split;
    std::optional<Split> final_imperial_split;
    std::optional<UtcTime> start_time;

    [[nodiscard]] static SplitsProfile build(const TelemetryTrack& track);
    // Completed splits of the series for one unit length. A series whose distance starts past
    // some boundaries starts counting at the first boundary above its start.
    [[nodiscard]] static std::vector<Split> compute_splits(std::span<const SplitsSeriesSample> series, double unit_m);
    // The time is on the series' elapsed clock, which leaves out gaps longer than 60 s.
    [[nodiscard]] SplitsReading splits_at(double elapsed_s, bool imperial) const noexcept;
};

}  // namespace corvanta::telemetry
