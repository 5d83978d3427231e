#pragma once
// Per-channel interpolation between two neighbouring samples.
#include "telemetry/point.h"

namespace corvanta::telemetry {

// Combines every channel of a (earlier) and b (later) at fraction f by the channel's own rule.
// The result has no timestamp; the caller sets it.
[[nodiscard]] TelemetryPoint interpolate_points(const TelemetryPoint& a, const TelemetryPoint& b, double f);

}  // namespace corvanta::telemetry
