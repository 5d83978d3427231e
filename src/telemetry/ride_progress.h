#pragma once
// The rider's place in the ride, one rule for the preview and every export form.
#include <optional>

#include "telemetry/point.h"

namespace corvanta::telemetry {

// The sample's distance over the ride's length, kept in 0..1 (0 for a sample without a distance);
// none without a sample or a length above 0.
[[nodiscard]] std::optional<float> ride_progress(const TelemetryPoint* sample, std::optional<double> length_m);

}  // namespace corvanta::telemetry
