/*
 * Maps a heart rate to one of the five shared zones through its percentage of the maximum.
 */
#include "compositor/widgets/heart_rate_zone_table.h"

namespace corvanta::compositor::drawing::hr_graph {

// Each bound belongs to the zone above it: 59.9 gives 0 and 60 gives 1. NaN fails every comparison
// and gives 4.
std::size_t zone_for_share(float share) {
    constexpr float bounds[] = {60.0f, 70.0f, 80.0f, 90.0f};
    for (std::size_t i = 0; i < 4; ++i)
        if (share < bounds[i]) return i;
    return 4;
}

std::optional<std::uint8_t> max_hr_of(const telemetry::HeartRateSparkline& s) {
    if (s.reference && *s.reference != 0) return s.reference;
    return std::nullopt;
}

double share_of(double bpm, std::uint8_t max_hr) { return bpm / max_hr * 100.0; }

// The reference points into the constant table, so it stays valid for the whole run.
const HeartRateZone& zone_of(double bpm, std::uint8_t max_hr) {
    return HEART_RATE_ZONES[zone_for_share(static_cast<float>(share_of(bpm, max_hr)))];
}

}  // namespace corvanta::compositor::drawing::hr_graph
