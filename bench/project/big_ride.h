/*
 * Computes each point from its index and the seed alone, so equal arguments give equal points. The
 * seed shifts the curves by 0.1 s a step, while timestamps and the integer channels follow the
 * index and are the same for every seed.
 */
#pragma once
// The rides of the large-project benchmarks: ten hours at 1 Hz (or `count` seconds) with every
// common channel.
#include <chrono>
#include <cmath>
#include <vector>

#include "core/json/date_time.h"
#include "telemetry/track.h"

namespace corvanta::bench {

inline constexpr int kRidePoints = 36'000;

inline telemetry::TelemetryTrack ride(int seed, int count = kRidePoints) {
    // Sized, not just reserved, because the loop writes by index; count must not be negative.
    std::vector<telemetry::TelemetryPoint> points(static_cast<std::size_t>(count));
    const auto start = *json::parse_rfc3339("2024-05-01T06:00:00Z");
    for (int i = 0; i < count; ++i) {
        auto& p = points[static_cast<std::size_t>(i)];
        const double t = i + seed * 0.1;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 45.0 + 0.0001 * t + 0.00001 * std::sin(t / 7.0);
        p.longitude = 6.0 + 0.00013 * t;
        p.elevation_m = 1200.0 + 80.0 * std::sin(t / 600.0);
        p.speed_mps = 8.0 + 2.0 * std::sin(t / 30.0);
        // Wraps at 360: with seed 0, second 1,077 gives 360.1, stored as about 0.1.
        p.heading_deg = std::fmod(37.0 + t * 0.3, 360.0);
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + i % 50);
        p.cadence_rpm = static_cast<std::uint8_t>(80 + i % 20);
        p.power_w = static_cast<std::uint16_t>(150 + i % 200);
        p.temperature_c = static_cast<std::int8_t>(18 + i % 5);
        p.distance_m = 8.0 * t;
        p.gradient_pct = 3.0 * std::cos(t / 600.0);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

}  // namespace corvanta::bench
