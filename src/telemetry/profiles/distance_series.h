#pragma once
// The distance series behind the elevation summary and grade profiles: one entry per
// timestamped sample with a cumulative distance, and mean elevations over distance windows.
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/profiles/elevation_window.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

struct DistanceEntry {
    std::int64_t time_ms = 0;
    double distance_m = 0.0;
    double elevation_m = 0.0;  // NaN when absent or not finite
    double speed_mps = 0.0;    // 0 when absent, negative or not finite
};

class DistanceSeries {
public:
    [[nodiscard]] static DistanceSeries build(const TelemetryTrack& track);

    [[nodiscard]] const std::vector<DistanceEntry>& entries() const noexcept { return entries_; }
    // Mean finite elevation of the entries with a <= distance <= b met by a walk from the start.
    [[nodiscard]] std::optional<double> smoothed_elevation(double a, double b) const noexcept {
        return windows_.mean(std::span<const DistanceEntry>(entries_), a, b);
    }
    // smoothed_elevation(d - before, d + after) around each entry's distance d, in entry order;
    // worked out on several threads.
    [[nodiscard]] std::vector<std::optional<double>> smoothed_around_each(double before, double after) const;

private:
    std::vector<DistanceEntry> entries_;
    ElevationWindowIndex windows_;
};

}  // namespace corvanta::telemetry
