#pragma once
// Time spent in each of the seven power zones up to every sample, and the zone of the sample's
// own power. Built once per track; a query is one binary search.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

inline constexpr std::size_t power_zone_count = 7;

// Zone 1..7 of a power as a percentage of the FTP (float arithmetic, as the widgets show it).
[[nodiscard]] std::uint8_t power_zone(float power_w, float ftp_w) noexcept;

struct ZoneSample {
    std::int64_t time_ms = 0;
    std::array<float, power_zone_count> zone_seconds{};
    float total_seconds = 0.0F;
    std::uint8_t current_zone = 1;
};

struct ZoneReading {
    std::array<float, power_zone_count> zone_seconds{};
    float total_seconds = 0.0F;
    std::uint8_t current_zone = 1;
};

struct ZoneProfile {
    std::vector<ZoneSample> samples;
    std::optional<UtcTime> start_time;

    // Empty when the FTP is not above 0 or the track has no timestamped samples.
    [[nodiscard]] static ZoneProfile build(const TelemetryTrack& track, float ftp_w);
    // The record strictly before the queried instant (the first when none is).
    [[nodiscard]] std::optional<ZoneReading> sample_at(double track_seconds) const noexcept;
};

}  // namespace corvanta::telemetry
