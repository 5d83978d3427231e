/*
 * Builds a cumulative distance, time and elevation series from the track, then answers which
 * fixed-length section holds a given moment and how fast and steep it is. A query goes from track
 * time to distance, from distance to section bounds, and from those bounds back to elapsed time
 * and elevation. Both directions use binary searches, so the series must be ordered by time as
 * well as by distance. The elevation window index is built over the finished samples and has to be
 * rebuilt if they change.
 */
#include "telemetry/profiles/section_stats_profile.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "telemetry/profiles/distance_axis.h"
#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

namespace {

constexpr double metric_section_m = 100.0;
constexpr double imperial_section_m = 160.9344;

// Number of samples whose distance is below d.
std::size_t count_below(std::span<const SectionStatsSample> samples, double d) {
    // The binary search is valid because build never lets the cumulative distance decrease.
    return static_cast<std::size_t>(std::lower_bound(samples.begin(), samples.end(), d,
                                                     [](const SectionStatsSample& s, double v) { return s.distance_m < v; }) -
                                    samples.begin());
}

// Elapsed clock at a distance; 0 at and before the start.
double elapsed_at_distance(std::span<const SectionStatsSample> samples, double d) {
    if (!(d > 0.0)) return 0.0;
    return distance_axis::elapsed_at_distance(samples, d);
}

}  // namespace

SectionStatsProfile SectionStatsProfile::build(const TelemetryTrack& track) {
    SectionStatsProfile profile;
    profile.samples.reserve(track.points.size());
    double total = 0.0;
    double total_time = 0.0;
    std::optional<double> anchor;
    std::optional<UtcTime> prev_time;
    for (const auto& point : track.points) {
        if (!point.timestamp) continue;
        const UtcTime t = *point.timestamp;
        const double step = profile_time::step_seconds(prev_time, t, 1, 60'000);
        prev_time = t;

        // Distance covered in this step according to speed. It stays empty below 0.5 m/s, so
        // standing still with a jittering speed adds nothing.
        std::optional<double> increment;
        if (point.speed_mps && std::isfinite(*point.speed_mps) && *point.speed_mps >= 0.5) {
            const double inc = *point.speed_mps * step;
            if (std::isfinite(inc) && inc >= 0.0) increment = inc;
        }
        const bool has_recorded = point.distance_m && std::isfinite(*point.distance_m);
        if (has_recorded) {
            const double recorded = *point.distance_m;
            // The anchor is the counter value that the total already accounts for. The first
            // recorded value sets both, so a counter starting at 5000 m keeps its offset, while a
            // negative start becomes 0.
            if (!anchor) {
                total = std::fmax(recorded, 0.0);
                anchor = total;
            } else if (recorded >= *anchor) {
                // Only the advance beyond the anchor is added. If speed carried both from 1200 to
                // 1205 m while the counter lagged, a reading of 1300 adds 95 m, and the bridged
                // metres are not counted twice.
                total += recorded - *anchor;
                anchor = recorded;
            } else if (increment) {
                // The recorder's counter went back: bridge with speed until it catches up.
                total += *increment;
                *anchor += *increment;
            }
        } else if (increment) {
            // Without a recorded distance, speed moves the anchor along with the total, so a
            // counter that appears later continues from here.
            if (!anchor) anchor = total;
            total += *increment;
            *anchor += *increment;
        }
        // Stopped time counts as well, so a halt inside a section lowers its average speed.
        total_time += step;
        const double elevation = point.elevation_m && std::isfinite(*point.elevation_m) ? *point.elevation_m : std::nan("");
        profile.samples.push_back({profile_time::epoch_ms(t), total_time, total, elevation});
    }
    if (profile.samples.empty()) return profile;
    profile.start_time = track.start_time;
    profile.windows_.build(std::span<const SectionStatsSample>(profile.samples));
    return profile;
}

std::optional<double> SectionStatsProfile::elevation_near(double d) const noexcept {
    const std::span<const SectionStatsSample> s(samples);
    if (s.empty()) return std::nullopt;
    // Averaging over 50 m damps elevation noise, which would otherwise weigh heavily in a grade
    // taken over only 100 m. The code below runs when the window yields no mean.
    if (auto mean = windows_.mean(s, d - 25.0, d + 25.0)) {
        return std::isfinite(*mean) ? mean : std::nullopt;
    }
    // Sample k is the first at or beyond d, so k - 1 and k enclose it. Outside the series the
    // nearest end sample supplies the elevation.
    const std::size_t k = count_below(s, d);
    double elevation = 0.0;
    if (k == 0) {
        elevation = s.front().elevation_m;
    } else {
        const auto& a = s[k - 1];
        elevation = a.elevation_m;
        if (k < s.size() && s[k].distance_m > a.distance_m) {
            const auto& b = s[k];
            // With one finite neighbour its value is used unchanged. With two, 100 m at distance 0
            // and 104 m at distance 80 give 102 m at distance 40.
            if (!std::isfinite(a.elevation_m)) {
                elevation = b.elevation_m;  // NaN when neither is finite
            } else if (std::isfinite(b.elevation_m)) {
                const double f = clamp_to((d - a.distance_m) / (b.distance_m - a.distance_m), 0.0, 1.0);
                elevation = a.elevation_m + (b.elevation_m - a.elevation_m) * f;
            }
        }
    }
    if (!std::isfinite(elevation)) return std::nullopt;
    return elevation;
}

std::optional<SectionStats> SectionStatsProfile::stats_at(double track_seconds, std::uint8_t element_unit,
                                                          std::uint8_t unit_system) const noexcept {
    if (!start_time || samples.empty()) return std::nullopt;
    const std::span<const SectionStatsSample> s(samples);
    const std::int64_t q = profile_time::query_ms(profile_time::epoch_ms(*start_time), track_seconds);

    // Current distance, interpolated in time.
    const auto h = static_cast<std::size_t>(
        std::upper_bound(s.begin(), s.end(), q, [](std::int64_t v, const SectionStatsSample& x) { return v < x.time_ms; }) -
        s.begin());
    // Before the first sample the position is the first distance, after the last sample the last
    // one.
    double distance = s.front().distance_m;
    if (h > 0) {
        const auto& a = s[h - 1];
        distance = a.distance_m;
        if (h < s.size() && s[h].time_ms > a.time_ms) {
            const auto& b = s[h];
            // Converting to double before subtracting keeps a saturated query from overflowing the
            // integer difference. From 200 m at 1000 ms to 210 m at 3000 ms, a query at 1500 ms
            // gives 202.5 m.
            const double f = clamp_to((static_cast<double>(q) - static_cast<double>(a.time_ms)) /
                                          (static_cast<double>(b.time_ms) - static_cast<double>(a.time_ms)),
                                      0.0, 1.0);
            distance = a.distance_m + (b.distance_m - a.distance_m) * f;
        }
    }

    const std::uint8_t unit = element_unit != 0 ? element_unit : static_cast<std::uint8_t>(unit_system + 1U);
    const double length = unit == 1 ? metric_section_m : imperial_section_m;
    SectionStats stats;
    stats.section_unit = unit;
    // At 250 m with 100 m sections the section starts at 200. A position exactly on 300 already
    // belongs to the section from 300.
    stats.section_start_m = std::fmax(std::floor(distance / length), 0.0) * length;
    const double last = s.back().distance_m;
    const double end = stats.section_start_m + length;
    // The last section ends where the track does: with 270 m in total it runs from 200 to 270, and
    // the averages use those 70 m.
    stats.section_end_m = std::isnan(end) ? last : std::fmin(last, end);
    const double section_length = stats.section_end_m - stats.section_start_m;
    // Too short a section, such as one starting exactly at the track's end, returns its bounds
    // without averages. The negated test also catches NaN.
    if (!(section_length >= 1.0)) return stats;

    const double t_start = elapsed_at_distance(s, stats.section_start_m);
    const double t_end = elapsed_at_distance(s, stats.section_end_m);
    const double dt = t_end - t_start;
    if (!(dt > 0.0)) return stats;
    const double speed = section_length / dt;
    if (std::isfinite(speed)) stats.average_speed_mps = speed;
    if (const auto e0 = elevation_near(stats.section_start_m)) {
        if (const auto e1 = elevation_near(stats.section_end_m)) {
            // Rising from 100 m to 104 m over 100 m gives 0.04. Both ends need an elevation,
            // otherwise the grade stays absent while the speed is still reported.
            const double grade = (*e1 - *e0) / section_length;
            if (std::isfinite(grade)) stats.average_grade = clamp_to(grade, -0.45, 0.45);
        }
    }
    return stats;
}

}  // namespace corvanta::telemetry
