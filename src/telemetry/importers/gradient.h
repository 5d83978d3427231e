#pragma once
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

// Grade between consecutive points that both have elevation and distance and are more than
// 1 m apart, clamped to +-50 %. With only_missing, a present gradient_pct is kept.
void fill_gradient_from_elevation(std::vector<TelemetryPoint>& points, bool only_missing);

// The same rule for one pair: sets b's gradient from a and b (b's own value is replaced).
inline void fill_gradient_between(const TelemetryPoint& a, TelemetryPoint& b) {
    if (!a.elevation_m || !b.elevation_m || !a.distance_m || !b.distance_m) return;
    const double step = *b.distance_m - *a.distance_m;
    if (!(step > 1.0)) return;
    const double g = (*b.elevation_m - *a.elevation_m) / step * 100.0;
    b.gradient_pct = g < -50.0 ? -50.0 : g > 50.0 ? 50.0 : g;  // NaN stays NaN, as clamp_to
}

}  // namespace corvanta::telemetry
