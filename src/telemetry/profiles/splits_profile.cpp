/*
 * Reduces the track to a series of elapsed time and cumulative distance, then cuts it at every
 * kilometre and every mile. Boundary times are interpolated between neighbouring samples, and a
 * split's time is the difference between successive boundary times. Building must go in order: the
 * series first, then the completed splits, then the partial split that continues from the last
 * completed one. A query returns the completed splits up to an elapsed time as a view into the
 * stored list, and works out the split in progress from the series.
 */
#include "telemetry/profiles/splits_profile.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "telemetry/profiles/distance_axis.h"
#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

namespace {

// Whole units already behind the start of the series; 0 for a series starting below one unit.
double first_boundary_index(std::span<const SplitsSeriesSample> series, double unit_m) {
    // Reads the first sample, so the series must not be empty. A start at 5300 m with 1000 m units
    // gives 5.
    const double start = std::fmax(series.front().distance_m, 0.0);
    const double k = std::floor(start / unit_m);
    return std::isfinite(k) ? k : 0.0;
}

std::vector<SplitsSeriesSample> build_series(const TelemetryTrack& track) {
    std::vector<SplitsSeriesSample> series;
    series.reserve(track.points.size());
    double total = 0.0;
    double elapsed = 0.0;
    std::optional<double> prev_distance;
    std::optional<UtcTime> prev_time;
    for (const auto& point : track.points) {
        if (!point.timestamp) continue;
        const UtcTime t = *point.timestamp;
        const double step = profile_time::step_seconds(prev_time, t, 1, 60'000);
        prev_time = t;
        // A recorded distance takes precedence; speed fills in only for points without one, and
        // only from 0.5 m/s.
        if (point.distance_m && std::isfinite(*point.distance_m)) {
            distance_axis::add_recorded_distance(total, prev_distance, *point.distance_m);
        } else if (point.speed_mps && std::isfinite(*point.speed_mps) && *point.speed_mps >= 0.5) {
            total += step * *point.speed_mps;
        }
        // Grows on stopped points too, so split times include short halts.
        elapsed += step;
        series.push_back({profile_time::epoch_ms(t), elapsed, total});
    }
    return series;
}

std::optional<Split> final_split(std::span<const SplitsSeriesSample> series, std::span<const Split> completed, double unit_m) {
    if (series.empty()) return std::nullopt;
    const double total = series.back().distance_m;
    const double elapsed = series.back().elapsed_s;
    if (!(total > 0.0)) return std::nullopt;
    double from_distance = 0.0;
    double from_elapsed = 0.0;
    std::uint32_t last_number = 0;
    if (!completed.empty()) {
        // The remainder starts where the last completed split ended. With 2400 m in total and
        // split 2 ending at 2000 m, it covers 400 m and gets number 3.
        from_distance = completed.back().end_distance_m;
        from_elapsed = completed.back().end_elapsed_s;
        last_number = completed.back().number;
    } else {
        // No boundary was crossed, so the number follows from the starting distance: a series from
        // 5000 m to 5400 m yields a partial split numbered 6.
        const double base = first_boundary_index(series, unit_m);
        from_distance = base * unit_m;
        last_number = count_sat_u32(base);
    }
    const double covered = total - from_distance;
    // A track that ends on a boundary, give or take a millimetre, has no partial split.
    if (covered < 0.001) return std::nullopt;
    const double time = std::fmax(elapsed - from_elapsed, 0.0);
    if (!(time > 0.0) || !std::isfinite(covered / time)) return std::nullopt;
    return Split{.end_distance_m = total,
                 .end_elapsed_s = elapsed,
                 .split_time_s = time,
                 .speed_mps = covered / time,
                 .delta_s = 0.0,
                 .number = last_number + 1,
                 .partial = true};
}

}  // namespace

std::vector<Split> SplitsProfile::compute_splits(std::span<const SplitsSeriesSample> series, double unit_m) {
    std::vector<Split> splits;
    // A crossing needs two samples to interpolate between. The negated comparison rejects a NaN
    // unit along with zero and negative ones.
    if (series.size() < 2 || !(unit_m > 0.0)) return splits;
    // A distance counter that starts at, say, 5000 m would otherwise never cross the first
    // boundary; start at the first boundary above it and keep the numbers distance-based.
    const double base = first_boundary_index(series, unit_m);
    const std::uint32_t base_number = count_sat_u32(base);
    // For a start at 5300 m and 1000 m units the first boundary is 6000 m, and the split ending
    // there is number 6.
    double boundary = (base + 1.0) * unit_m;
    double prev_boundary_elapsed = 0.0;
    for (std::size_t i = 0; i + 1 < series.size(); ++i) {
        const double e = series[i].distance_m;
        const double g = series[i + 1].distance_m;
        const double t1 = series[i].elapsed_s;
        const double t2 = series[i + 1].elapsed_s;
        // A boundary lying exactly on a sample belongs to the segment that ends there, so it is
        // counted once. One segment can cross several: from 900 m to 3100 m it passes 1000, 2000
        // and 3000.
        while (e < boundary && boundary <= g) {
            // From 900 m at 300 s to 1100 m at 340 s, the 1000 m boundary falls at 320 s.
            const double at = g - e > 0.0 ? t1 + (boundary - e) / (g - e) * (t2 - t1) : t1;
            const double split_time = std::fmax(at - prev_boundary_elapsed, 0.0);
            // Distance can jump while the clock stands still, as across an uncounted gap. Further
            // boundaries in such a segment take no time and produce no split, which also keeps the
            // speed division away from zero.
            if (split_time > 0.0) {
                // Positive means slower: 310 s after a split of 300 s gives 10.
                const double delta = splits.empty() ? 0.0 : split_time - splits.back().split_time_s;
                splits.push_back(Split{.end_distance_m = boundary,
                                       .end_elapsed_s = at,
                                       .split_time_s = split_time,
                                       .speed_mps = unit_m / split_time,
                                       .delta_s = delta,
                                       .number = base_number + static_cast<std::uint32_t>(splits.size()) + 1,
                                       .partial = false});
            }
            // Both move on even when no split was stored; otherwise the loop would not end and the
            // next split would be timed from the wrong boundary.
            boundary += unit_m;
            prev_boundary_elapsed = at;
        }
    }
    return splits;
}

SplitsProfile SplitsProfile::build(const TelemetryTrack& track) {
    SplitsProfile profile;
    if (track.points.empty()) return profile;
    profile.start_time = track.start_time;
    profile.series = build_series(track);
    profile.metric_splits = compute_splits(profile.series, metric_split_m);
    profile.imperial_splits = compute_splits(profile.series, imperial_split_m);
    profile.final_metric_split = final_split(profile.series, profile.metric_splits, metric_split_m);
    profile.final_imperial_split = final_split(profile.series, profile.imperial_splits, imperial_split_m);
    return profile;
}

SplitsReading SplitsProfile::splits_at(double x, bool imperial) const noexcept {
    const double unit = imperial ? imperial_split_m : metric_split_m;
    const std::vector<Split>& list = imperial ? imperial_splits : metric_splits;
    // End times increase along the list, so the completed splits form a prefix. A split ending
    // exactly at x is included.
    const auto done = std::upper_bound(list.begin(), list.end(), x, [](double v, const Split& s) { return v < s.end_elapsed_s; });
    SplitsReading reading;
    reading.completed = std::span<const Split>(list.data(), static_cast<std::size_t>(done - list.begin()));
    if (series.empty()) return reading;

    // Where the series is at elapsed x.
    double elapsed = series.front().elapsed_s;
    double distance = series.front().distance_m;
    // Zero, negative and NaN times stay at the first sample. A time past the end stops at the last
    // sample, for the clock as well as the distance.
    if (x > 0.0) {
        const auto it = std::upper_bound(series.begin(), series.end(), x,
                                         [](double v, const SplitsSeriesSample& s) { return v < s.elapsed_s; });
        const auto k = static_cast<std::size_t>(it - series.begin());
        if (k > 0) {
            const auto& a = series[k - 1];
            elapsed = a.elapsed_s;
            distance = a.distance_m;
            // Among samples with equal elapsed time the search leaves a at the last one, so
            // distance gained while the clock stood still is already included.
            if (k < series.size() && series[k].elapsed_s > a.elapsed_s) {
                const auto& b = series[k];
                const double f = clamp_to((x - a.elapsed_s) / (b.elapsed_s - a.elapsed_s), 0.0, 1.0);
                elapsed = x;
                distance = a.distance_m + (b.distance_m - a.distance_m) * f;
            }
        }
    }

    // Clamped to the 32-bit range before conversion. At 2400 m with 1000 m units n is 2, the split
    // starts at 2000 m and 400 m are covered.
    const double n_real = clamp_to(std::floor(distance / unit), 0.0, 4294967295.0);
    const auto n = count_sat_u32(n_real);
    const double start = n_real * unit;
    const double covered = distance - start;
    // Right on a boundary the next split has no length yet, so only the completed ones are
    // returned.
    if (!(covered >= 0.001)) return reading;

    double start_elapsed = 0.0;
    if (n == 0) {
        start_elapsed = 0.0;
    } else if (!reading.completed.empty() && reading.completed.back().number == n) {
        start_elapsed = reading.completed.back().end_elapsed_s;
    } else if (!(start > 0.0)) {
        start_elapsed = 0.0;
    } else {
        // Reached when no completed split ends at this start, for example at 5400 m in a series
        // that began at 5300 m.
        start_elapsed = distance_axis::elapsed_at_distance(std::span<const SplitsSeriesSample>(series), start);
    }
    const double time = std::fmax(elapsed - start_elapsed, 0.0);
    if (!(time > 0.0)) return reading;
    reading.current = Split{.end_distance_m = distance,
                            .end_elapsed_s = elapsed,
                            .split_time_s = time,
                            .speed_mps = covered / time,
                            .delta_s = 0.0,
                            .number = n == UINT32_MAX ? n : n + 1,
                            .partial = true};
    return reading;
}

}  // namespace corvanta::telemetry
