/*
 * Divides a sample's distance by the ride's length and pins the quotient to 0..1.
 */
#include "telemetry/ride_progress.h"

#include <algorithm>
#include <cmath>

namespace corvanta::telemetry {

std::optional<float> ride_progress(const TelemetryPoint* sample, std::optional<double> length_m) {
    // The negated comparison also refuses a NaN length.
    if (!sample || !length_m || !(*length_m > 0)) return std::nullopt;
    const double f = sample->distance_m.value_or(0.0) / *length_m;
    return static_cast<float>(std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0));
}

}  // namespace corvanta::telemetry
