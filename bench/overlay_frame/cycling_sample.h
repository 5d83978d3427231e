#pragma once
// The reading the Cycling Default benchmarks draw: every value steps with `reading`, so each
// reading gives new digits.
#include <cstdint>

#include "telemetry/point.h"

namespace corvanta::bench {

inline telemetry::TelemetryPoint cycling_sample(std::uint32_t reading) {
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 8.0 + (reading % 50) * 0.1;
    sample.heart_rate_bpm = static_cast<std::uint8_t>(120 + reading % 60);
    sample.power_w = static_cast<std::uint16_t>(150 + reading % 300);
    sample.cadence_rpm = static_cast<std::uint8_t>(80 + reading % 20);
    sample.gradient_pct = -5.0 + (reading % 100) * 0.1;
    sample.elevation_m = 300.0 + reading % 200;
    return sample;
}

}  // namespace corvanta::bench
