#include "telemetry/geo.h"

#include <cmath>
#include <numbers>

namespace corvanta::telemetry::geo {

PreparedPosition PreparedPosition::from_degrees(double lat, double lon) noexcept {
    const double phi = lat * deg_to_rad;
    return PreparedPosition{lat, lon, std::sin(phi), std::cos(phi)};
}

namespace {

// The haversine of the central angle between two positions, with the longitude step and the
// sine of its half that the bearing needs.
struct HalfAngles {
    double dl;
    double sl;
    double h;
};

HalfAngles half_angles(const PreparedPosition& a, const PreparedPosition& b) noexcept {
    const double dp = (b.lat - a.lat) * deg_to_rad;
    const double dl = (b.lon - a.lon) * deg_to_rad;
    const double sp = std::sin(dp / 2.0);
    const double sl = std::sin(dl / 2.0);
    return {dl, sl, sp * sp + a.cos_lat * b.cos_lat * sl * sl};
}

double arc_m(double h) noexcept { return 2.0 * std::asin(std::sqrt(h)) * earth_radius_m; }

double bearing_of(double y, double x) noexcept {
    if (x == 0.0 && y == 0.0) return 0.0;
    // atan2 lies in [-180, 180] degrees, so (r mod 360) is r or r - 360, both exact.
    double bearing = std::atan2(y, x) * rad_to_deg + 360.0;
    if (bearing >= 360.0) bearing -= 360.0;
    if (!(bearing < 360.0)) bearing = 0.0;
    return bearing;
}

}  // namespace

double haversine_m(const PreparedPosition& a, const PreparedPosition& b) noexcept { return arc_m(half_angles(a, b).h); }

double initial_bearing_deg(const PreparedPosition& a, const PreparedPosition& b) noexcept {
    const double dl = (b.lon - a.lon) * deg_to_rad;
    const double y = std::sin(dl) * b.cos_lat;
    const double x = a.cos_lat * b.sin_lat - a.sin_lat * b.cos_lat * std::cos(dl);
    return bearing_of(y, x);
}

double GeoStep::bearing_deg() const noexcept { return bearing_of(bearing_y, bearing_x); }

GeoStep geo_step(const PreparedPosition& a, const PreparedPosition& b) noexcept {
    const auto [dl, sl, h] = half_angles(a, b);
    // Double-angle forms from sin(dl/2); cos(dl/2) is not negative while |dl| <= pi.
    const double cl = std::fabs(dl) <= std::numbers::pi ? std::sqrt(1.0 - sl * sl) : std::cos(dl / 2.0);
    const double sin_dl = 2.0 * sl * cl;
    const double cos_dl = 1.0 - 2.0 * sl * sl;
    return GeoStep{arc_m(h), sin_dl * b.cos_lat, a.cos_lat * b.sin_lat - a.sin_lat * b.cos_lat * cos_dl};
}

double initial_bearing_deg(double lat1, double lon1, double lat2, double lon2) noexcept {
    return initial_bearing_deg(PreparedPosition::from_degrees(lat1, lon1), PreparedPosition::from_degrees(lat2, lon2));
}

}  // namespace corvanta::telemetry::geo

namespace corvanta::telemetry {

double haversine_distance_m(double lat1, double lon1, double lat2, double lon2) noexcept {
    return geo::haversine_m(geo::PreparedPosition::from_degrees(lat1, lon1), geo::PreparedPosition::from_degrees(lat2, lon2));
}

}  // namespace corvanta::telemetry
