/*
 * Turns a track into one pace sample per timestamped point in a single pass, carrying a window of
 * recent moving speeds and running totals of moving distance and time. Queries convert track
 * seconds to epoch milliseconds and binary search those samples. They stay in point order, so the
 * search relies on timestamps that do not go back.
 */
#include "telemetry/profiles/pace_profile.h"

#include <cmath>
#include <deque>
#include <span>

#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

PaceProfile PaceProfile::build(const TelemetryTrack& track) {
    PaceProfile profile;
    if (track.points.empty()) return profile;
    profile.start_time = track.start_time;
    profile.samples.reserve(track.points.size());

    struct Held {
        std::int64_t time_ms;
        double speed;
    };
    std::deque<Held> window;
    double window_sum = 0.0;
    double moving_distance = 0.0;
    double moving_time = 0.0;
    std::optional<UtcTime> prev_time;
    for (const auto& point : track.points) {
        if (!point.timestamp) continue;
        const UtcTime t = *point.timestamp;
        const std::int64_t t_ms = profile_time::epoch_ms(t);
        const bool moving = point.speed_mps && std::isfinite(*point.speed_mps) && *point.speed_mps >= 0.5;
        const double speed = moving ? *point.speed_mps : 0.0;
        if (moving) {
            // Measured from the previous timestamped point, moving or not, so a stop recorded
            // point by point stays out of the average. A 2 s step at 5 m/s adds 10 m.
            const double step = profile_time::step_seconds(prev_time, t, 1, 60'000);
            if (step > 0.0) {
                moving_distance += step * speed;
                moving_time += step;
            }
        }
        // Runs for stopped points too, so the window drains during a stop. At 20000 ms, entries
        // before 5000 go and one at exactly 5000 stays.
        while (!window.empty() && window.front().time_ms < t_ms - 15'000) {
            window_sum -= window.front().speed;
            window.pop_front();
        }
        if (moving) {
            window.push_back({t_ms, speed});
            window_sum += speed;
        }
        PaceSample s;
        s.has_current = !window.empty();
        s.current_speed_mps = s.has_current ? window_sum / static_cast<double>(window.size()) : 0.0;
        s.has_average = moving_time > 0.0;
        s.average_speed_mps = s.has_average ? moving_distance / moving_time : 0.0;
        s.time_ms = t_ms;
        profile.samples.push_back(s);
        prev_time = t;
    }
    return profile;
}

std::optional<PaceReading> PaceProfile::sample_at(double track_seconds) const noexcept {
    if (!start_time || samples.empty()) return std::nullopt;
    const std::int64_t q = profile_time::query_ms(profile_time::epoch_ms(*start_time), track_seconds);
    return samples[profile_time::last_at_or_before(std::span<const PaceSample>(samples), q)];
}

}  // namespace corvanta::telemetry
