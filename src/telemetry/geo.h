#pragma once
// Great-circle distance and initial bearing on a sphere of the Earth's mean radius.

namespace corvanta::telemetry::geo {

inline constexpr double earth_radius_m = 6'371'000.0;
inline constexpr double deg_to_rad = 0.017453292519943295;
inline constexpr double rad_to_deg = 57.29577951308232;

// Haversine distance in metres between two positions given in degrees.
[[nodiscard]] double haversine_m(double lat1, double lon1, double lat2, double lon2) noexcept;

// Initial bearing from the first position to the second, degrees in [0, 360); 0 when the
// direction is undefined.
[[nodiscard]] double initial_bearing_deg(double lat1, double lon1, double lat2, double lon2) noexcept;

}  // namespace corvanta::telemetry::geo
