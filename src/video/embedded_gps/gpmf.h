#pragma once
// GoPro GPMF: the GPS5 and GPS9 records of the "gpmd" metadata stream of an MP4, as telemetry points.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::video::embedded_gps::gpmf {

using telemetry::TelemetryPoint;
using telemetry::UtcTime;

// Nested DEVC entries deeper than this are not entered (hostile files).
inline constexpr int kMaxNesting = 16;

// Walks one packet payload: appends the GPS5 and GPS9 samples to their lists and lowers
// `earliest` to any earlier GPSU time found.
void parse_gpmf_packet(std::span<const std::uint8_t> payload, std::vector<TelemetryPoint>& gps5,
                       std::vector<TelemetryPoint>& gps9, std::optional<UtcTime>& earliest);

// A GPSU text "yymmddhhmmss.sss" (trailing NULs ignored), UTC.
[[nodiscard]] std::optional<UtcTime> parse_gpsu(std::string_view text);

// Drops points without a time; blanks position, elevation and speed of a point whose fix cannot
// be right (outside the globe, at 0,0, half a position, speed outside 0..30 m/s, NaN).
[[nodiscard]] std::vector<TelemetryPoint> sanitize_gpmf_points(std::vector<TelemetryPoint> points);

// The validity pass, time order, collapse of times within 1 ms and derived metrics.
[[nodiscard]] std::vector<TelemetryPoint> clean_points(std::vector<TelemetryPoint> points);

struct GpmfGps {
    std::vector<TelemetryPoint> points;  // time-ordered, not empty
    std::optional<UtcTime> first_gps_time;
};

// Nothing when the file cannot be opened, has no "gpmd" stream or yields no usable point.
[[nodiscard]] std::optional<GpmfGps> extract_gpmf_gps(const std::string& path);

}  // namespace corvanta::video::embedded_gps::gpmf
