#include "telemetry/importers/gradient.h"

namespace corvanta::telemetry {

void fill_gradient_from_elevation(std::vector<TelemetryPoint>& points, bool only_missing) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (only_missing && points[i].gradient_pct) continue;
        fill_gradient_between(points[i - 1], points[i]);
    }
}

}  // namespace corvanta::telemetry
