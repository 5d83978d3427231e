/*
 * Builds points at fixed offsets from one base time, with every other field left empty, so a test
 * sets just the data it is about.
 */
#pragma once
// Small builders for telemetry tests.
#include <chrono>
#include <cstdint>

#include "telemetry/point.h"

namespace corvanta::telemetry::testing {

// 2024-05-01T10:00:00Z, the base of every test time.
inline UtcTime base_time() {
    using namespace std::chrono;
    return UtcTime{sys_days{year{2024} / May / 1} + hours{10}};
}

inline UtcTime at_ms(std::int64_t ms) { return base_time() + std::chrono::milliseconds{ms}; }
// Fractions are cut to whole nanoseconds: a thirtieth of a second becomes 33333333 ns.
inline UtcTime at_s(double s) { return base_time() + std::chrono::nanoseconds{static_cast<std::int64_t>(s * 1e9)}; }

inline TelemetryPoint timed(double s) {
    TelemetryPoint p;
    p.timestamp = at_s(s);
    return p;
}

inline TelemetryPoint fix(double s, double lat, double lon) {
    TelemetryPoint p = timed(s);
    p.latitude = lat;
    p.longitude = lon;
    return p;
}

}  // namespace corvanta::telemetry::testing
