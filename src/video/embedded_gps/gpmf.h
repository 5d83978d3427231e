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

// The GPS5 samples of one metadata payload with its place on the video's clock (its sample
// table's start and duration, in seconds) and the payload's earliest GPSU time.
struct ClockedPayload {
    double start = 0;
    double duration = 0;
    std::optional<UtcTime> gpsu;
    std::vector<TelemetryPoint> gps5;
};

// Times the samples by the video's clock: each payload's samples spread evenly over its own
// duration, the whole track put on UTC by the median of (GPSU - payload start), so that one stale
// GPSU cannot move it. Without any GPSU the samples stay untimed.
struct ClockedGps {
    std::vector<TelemetryPoint> points;
    std::optional<UtcTime> at_zero;  // UTC at the clock's 0, the recording's start
};
[[nodiscard]] ClockedGps time_by_clock(std::vector<ClockedPayload> payloads);

struct GpmfGps {
    std::vector<TelemetryPoint> points;  // time-ordered, not empty
    std::optional<UtcTime> first_gps_time;
};

// Whether the file opens and carries a "gpmd" metadata stream (a GoPro recording).
[[nodiscard]] bool has_gpmf_stream(const std::string& path);

// Nothing when the file cannot be opened, has no "gpmd" stream or yields no usable point.
[[nodiscard]] std::optional<GpmfGps> extract_gpmf_gps(const std::string& path);

}  // namespace corvanta::video::embedded_gps::gpmf
