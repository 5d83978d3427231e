/*
 * Formats zone times as text, with one ratio behind both the numeric share and its percentage.
 */
#include "compositor/widgets/zone_formats.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/numeric.h"

namespace corvanta::compositor::drawing {

std::string format_duration_hms(float seconds) {
    // Rounded before the split so that a carry reaches the minutes: 59.6 s becomes 60 and reads
    // "1:00".
    const std::int64_t s = std::max<std::int64_t>(round_half_away_i64(seconds), 0);
    if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

std::string format_duration_hms(const telemetry::ZoneReading& sample) { return format_duration_hms(sample.total_seconds); }

float zone_share(float zone_seconds, float total_seconds) { return total_seconds > 0.0f ? zone_seconds / total_seconds : 0.0f; }

std::string zone_share_text(float zone_seconds, float total_seconds) {
    const float share = zone_share(zone_seconds, total_seconds);
    // 4 s of 1000 s gives 0.004, so "<1%" instead of "0%"; a positive time with a zero total lands
    // here too.
    if (zone_seconds > 0.0f && !(share >= 0.01f)) return "<1%";
    return fmt::format("{}%", std::max(round_half_away_i32(share * 100.0f), 0));
}

}  // namespace corvanta::compositor::drawing
