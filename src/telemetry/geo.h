#pragma once
// Great-circle distance and initial bearing on a sphere of the Earth's mean radius.

namespace corvanta::telemetry::geo {

inline constexpr double earth_radius_m = 6'371'000.0;
inline constexpr double deg_to_rad = 0.017453292519943295;
inline constexpr double rad_to_deg = 57.29577951308232;

// Initial bearing from the first position to the second, degrees in [0, 360); 0 when the
// direction is undefined.
[[nodiscard]] double initial_bearing_deg(double lat1, double lon1, double lat2, double lon2) noexcept;

// A position with the sine and cosine of its latitude computed once, for walks that compare
// each fix with several others. Results equal those of the plain functions above.
struct PreparedPosition {
    double lat = 0.0;  // degrees
    double lon = 0.0;  // degrees
    double sin_lat = 0.0;
    double cos_lat = 1.0;

    [[nodiscard]] static PreparedPosition from_degrees(double lat, double lon) noexcept;
};

[[nodiscard]] double haversine_m(const PreparedPosition& a, const PreparedPosition& b) noexcept;
[[nodiscard]] double initial_bearing_deg(const PreparedPosition& a, const PreparedPosition& b) noexcept;

// Distance and initial bearing of one step together, sharing the trigonometry of the
// longitude difference; the bearing's atan2 runs only when asked for.
struct GeoStep {
    double distance_m;
    double bearing_y;
    double bearing_x;
    [[nodiscard]] double bearing_deg() const noexcept;
};
[[nodiscard]] GeoStep geo_step(const PreparedPosition& a, const PreparedPosition& b) noexcept;

}  // namespace corvanta::telemetry::geo

namespace corvanta::telemetry {
// Great-circle distance in metres between two positions in degrees (Earth radius 6,371,000 m).
[[nodiscard]] double haversine_distance_m(double lat1, double lon1, double lat2, double lon2) noexcept;
}  // namespace corvanta::telemetry
