#include "telemetry/geo.h"

#include <cmath>

namespace corvanta::telemetry::geo {

double haversine_m(double lat1, double lon1, double lat2, double lon2) noexcept {
    const double p1 = lat1 * deg_to_rad;
    const double p2 = lat2 * deg_to_rad;
    const double dp = (lat2 - lat1) * deg_to_rad;
    const double dl = (lon2 - lon1) * deg_to_rad;
    const double sp = std::sin(dp / 2.0);
    const double sl = std::sin(dl / 2.0);
    const double a = sp * sp + std::cos(p1) * std::cos(p2) * sl * sl;
    return 2.0 * std::asin(std::sqrt(a)) * earth_radius_m;
}

double initial_bearing_deg(double lat1, double lon1, double lat2, double lon2) noexcept {
    const double p1 = lat1 * deg_to_rad;
    const double p2 = lat2 * deg_to_rad;
    const double dl = (lon2 - lon1) * deg_to_rad;
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    if (x == 0.0 && y == 0.0) return 0.0;
    double b = std::fmod(std::atan2(y, x) * rad_to_deg + 360.0, 360.0);
    if (!(b < 360.0)) b = 0.0;
    return b;
}

}  // namespace corvanta::telemetry::geo
