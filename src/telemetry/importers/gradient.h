#pragma once
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

// Grade between consecutive points that both have elevation and distance and are more than
// 1 m apart, clamped to +-50 %. With only_missing, a present gradient_pct is kept.
void fill_gradient_from_elevation(std::vector<TelemetryPoint>& points, bool only_missing);

}  // namespace corvanta::telemetry
