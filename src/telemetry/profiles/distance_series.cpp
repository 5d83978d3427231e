/*
 * Turns a track's timestamped points into entries keyed by cumulative distance, from the recorded
 * counter where there is one and from speed otherwise. The entries are completed before the
 * elevation index is built over them, because the index holds positions and sums for exactly that
 * list. Smoothing queries then only read both.
 */
#include "telemetry/profiles/distance_series.h"

#include <cmath>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "telemetry/profiles/distance_axis.h"
#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

DistanceSeries DistanceSeries::build(const TelemetryTrack& track) {
    DistanceSeries series;
    auto& entries = series.entries_;
    entries.reserve(track.points.size());
    double total = 0.0;
    std::optional<double> prev_distance;
    std::optional<UtcTime> prev_time;
    for (const auto& point : track.points) {
        if (!point.timestamp) continue;
        const UtcTime t = *point.timestamp;
        const double step = profile_time::step_seconds(prev_time, t, 0, 60'000);
        prev_time = t;
        const double speed =
            point.speed_mps && std::isfinite(*point.speed_mps) && *point.speed_mps >= 0.0 ? *point.speed_mps : 0.0;
        // The first reading replaces the total: 120 m integrated from speed, then a first reading
        // of 100 m, drops to 100 and starts a new run in the index.
        if (point.distance_m && std::isfinite(*point.distance_m)) {
            distance_axis::add_recorded_distance(total, prev_distance, *point.distance_m);
        } else if (speed >= 0.5) {
            total += step * speed;
        }
        // NaN keeps the entry in the distance order while the window means leave it out of both
        // sum and count.
        const double elevation = point.elevation_m && std::isfinite(*point.elevation_m) ? *point.elevation_m : std::nan("");
        entries.push_back({profile_time::epoch_ms(t), total, elevation, speed});
    }

    series.windows_.build(std::span<const DistanceEntry>(entries));
    return series;
}

std::vector<std::optional<double>> DistanceSeries::smoothed_around_each(double before, double after) const {
    std::vector<std::optional<double>> out(entries_.size());
    // Each index writes only its own slot of out, so the blocks need no lock.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entries_.size(), 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i)
            out[i] = smoothed_elevation(entries_[i].distance_m - before, entries_[i].distance_m + after);
    });
    return out;
}

}  // namespace corvanta::telemetry
