/*
 * Maps a power, as a share of FTP, to its row in the zone table.
 */
#include "compositor/widgets/power_zone_table.h"

namespace corvanta::compositor::drawing::power_graph::zones {

// The strict test puts exactly 75 at index 2; NaN fails every test and gives 6.
std::size_t zone_for_percent(float percent) {
    constexpr float bounds[] = {55.0f, 75.0f, 90.0f, 105.0f, 120.0f, 150.0f};
    for (std::size_t i = 0; i < 6; ++i)
        if (percent < bounds[i]) return i;
    return 6;
}

// 200 W at 250 is 80%, so Tempo.
const PowerZone& zone_of(double watts, std::uint16_t ftp) {
    return POWER_ZONES[zone_for_percent(static_cast<float>(watts / ftp * 100.0))];
}

std::optional<std::uint16_t> ftp_of(const telemetry::PowerSparkline& s) {
    if (s.reference && *s.reference != 0) return s.reference;
    return std::nullopt;
}

}  // namespace corvanta::compositor::drawing::power_graph::zones
