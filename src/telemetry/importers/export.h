#pragma once
// Writes a track back out: CSV with one row per sample, or GPX 1.1 on one line with the Garmin
// track-point and power extensions (readable by our GPX reader and other GPS software).
#include <string>
#include <tl/expected.hpp>

#include "telemetry/track.h"

namespace corvanta::telemetry::export_ {

inline constexpr const char* kCsvHeader =
    "timestamp,latitude,longitude,elevation_m,speed_mps,heading_deg,vertical_speed_mps,heart_rate_bpm,cadence_rpm,"
    "power_w,temperature_c,distance_m,distance_home_m,gradient_pct";

[[nodiscard]] std::string write_csv(const TelemetryTrack& track);

// The error text of the XML writer on failure (writing into memory does not fail in practice).
[[nodiscard]] tl::expected<std::string, std::string> write_gpx(const TelemetryTrack& track);

}  // namespace corvanta::telemetry::export_
