#pragma once
// Tracks for the profile tests: samples at chosen seconds after a fixed base time.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "telemetry/fixtures.h"
#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::testing {

// A track whose start and end times are its first and last timestamps.
inline TelemetryTrack track_of(std::vector<TelemetryPoint> points) {
    TelemetryTrack track;
    track.points = std::move(points);
    for (const auto& p : track.points) {
        if (!p.timestamp) continue;
        if (!track.start_time || *p.timestamp < *track.start_time) track.start_time = p.timestamp;
        if (!track.end_time || *p.timestamp > *track.end_time) track.end_time = p.timestamp;
    }
    return track;
}

// n samples one second apart, each shaped by fill(point, second).
inline TelemetryTrack one_hz_track(std::size_t n, const std::function<void(TelemetryPoint&, std::size_t)>& fill) {
    std::vector<TelemetryPoint> points;
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        TelemetryPoint p = timed(static_cast<double>(i));
        fill(p, i);
        points.push_back(std::move(p));
    }
    return track_of(std::move(points));
}

// The epoch milliseconds under which the profiles file a sample taken s seconds after the base.
inline std::int64_t profile_time_ms(double s) { return profile_time::epoch_ms(at_s(s)); }

inline TelemetryTrack steady_power_track(std::size_t n, std::uint16_t watts) {
    return one_hz_track(n, [watts](TelemetryPoint& p, std::size_t) { p.power_w = watts; });
}

}  // namespace corvanta::telemetry::testing
