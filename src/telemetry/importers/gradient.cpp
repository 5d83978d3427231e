#include "telemetry/importers/gradient.h"

#include "core/numeric.h"

namespace corvanta::telemetry {

void fill_gradient_from_elevation(std::vector<TelemetryPoint>& points, bool only_missing) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const TelemetryPoint& a = points[i - 1];
        TelemetryPoint& b = points[i];
        if (only_missing && b.gradient_pct) continue;
        if (!a.elevation_m || !b.elevation_m || !a.distance_m || !b.distance_m) continue;
        const double step = *b.distance_m - *a.distance_m;
        if (!(step > 1.0)) continue;
        b.gradient_pct = clamp_to((*b.elevation_m - *a.elevation_m) / step * 100.0, -50.0, 50.0);
    }
}

}  // namespace corvanta::telemetry
