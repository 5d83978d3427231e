#include "telemetry/importers/gradient.h"

namespace corvanta::telemetry {

namespace {

// Sets b's gradient from a and b (b's own value is replaced).
void fill_gradient_between(const TelemetryPoint& a, TelemetryPoint& b) {
    if (!a.elevation_m || !b.elevation_m || !a.distance_m || !b.distance_m) return;
    const double step = *b.distance_m - *a.distance_m;
    if (!(step > 1.0)) return;
    const double g = (*b.elevation_m - *a.elevation_m) / step * 100.0;
    b.gradient_pct = g < -50.0 ? -50.0 : g > 50.0 ? 50.0 : g;  // NaN stays NaN, as clamp_to
}

}  // namespace

void fill_gradient_from_elevation(std::vector<TelemetryPoint>& points, bool only_missing) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (only_missing && points[i].gradient_pct) continue;
        fill_gradient_between(points[i - 1], points[i]);
    }
}

}  // namespace corvanta::telemetry
