/*
 * Adds up the time spent in each power zone along the track and stores the totals so far with
 * every timed point. build keeps one running record, updates it and copies it into the list, so
 * sample_at needs a single record to answer for the whole ride up to that moment.
 */
#include "telemetry/profiles/zone_profile.h"

#include <span>

#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

// Upper bounds are exclusive, so exactly 55 % is zone 2; 250 W at an FTP of 250 W is 100 %, zone
// 4. The FTP must be above 0, which build checks first: 0 / 0 is NaN, fails each comparison and
// would end up in zone 7.
std::uint8_t power_zone(float power_w, float ftp_w) noexcept {
    const float p = power_w / ftp_w * 100.0F;
    if (p < 55.0F) return 1;
    if (p < 75.0F) return 2;
    if (p < 90.0F) return 3;
    if (p < 105.0F) return 4;
    if (p < 120.0F) return 5;
    if (p < 150.0F) return 6;
    return 7;
}

ZoneProfile ZoneProfile::build(const TelemetryTrack& track, float ftp_w) {
    ZoneProfile profile;
    if (!(ftp_w > 0.0F)) return profile;
    profile.samples.reserve(track.points.size());
    ZoneSample running;
    std::optional<UtcTime> prev_time;
    float prev_power = 0.0F;
    for (const auto& point : track.points) {
        if (!point.timestamp) continue;
        const UtcTime t = *point.timestamp;
        // Intervals that begin without power are left out, so total_seconds is time under power,
        // although such a point still shows zone 1 as its current zone.
        if (prev_time && prev_power > 0.0F) {
            const std::int64_t ms = profile_time::step_ms(*prev_time, t);
            if (ms >= 1 && ms <= 59'999) {
                // An interval belongs to the zone of the power at its start.
                const float seconds = static_cast<float>(ms) / 1000.0F;
                // Zones count from 1 and the array from 0: 200 W at an FTP of 250 W is 80 %, zone
                // 3, index 2.
                running.zone_seconds[power_zone(prev_power, ftp_w) - 1U] += seconds;
                running.total_seconds += seconds;
            }
        }
        const float power = point.power_w ? static_cast<float>(*point.power_w) : 0.0F;
        running.time_ms = profile_time::epoch_ms(t);
        running.current_zone = power_zone(power, ftp_w);
        profile.samples.push_back(running);
        prev_time = t;
        prev_power = power;
    }
    if (!profile.samples.empty()) profile.start_time = track.start_time;
    return profile;
}

std::optional<ZoneReading> ZoneProfile::sample_at(double track_seconds) const noexcept {
    if (!start_time || samples.empty()) return std::nullopt;
    const std::int64_t q = profile_time::query_ms(profile_time::epoch_ms(*start_time), track_seconds);
    // At a fix's own instant its interval is already counted, as the ride's elapsed time counts it.
    const auto& s = samples[profile_time::last_at_or_before(std::span<const ZoneSample>(samples), q)];
    return ZoneReading{s.zone_seconds, s.total_seconds, s.current_zone};
}

}  // namespace corvanta::telemetry
