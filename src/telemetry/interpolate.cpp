/*
 * Blends two neighbouring samples into one, channel by channel, with the rule chosen by the kind
 * of value. Plain measurements go through a straight-line blend, whole-number channels are also
 * rounded, and running totals follow the rates measured at both ends. The drone and motorsport
 * records are blended by their own static methods, which interpolate_points calls last. Absence is
 * handled at two levels: a channel missing on one side takes the other side's value, while a whole
 * record missing on one side lasts only for half the interval.
 */
#include "telemetry/interpolate.h"

#include <cmath>
#include <limits>

#include "core/numeric.h"

namespace corvanta::telemetry {
namespace {

// With one side absent the other is returned unchanged at every f, so a channel doesn't drop out
// between two samples when only one carries it.
std::optional<double> lerp_real(const std::optional<double>& a, const std::optional<double>& b, double f) {
    if (a && b) return *a + (*b - *a) * f;
    if (a) return a;
    return b;
}

template <typename T>
std::optional<T> lerp_int(const std::optional<T>& a, const std::optional<T>& b, double f) {
    if (a && b) {
        const double av = *a;
        // Both values are doubles before the subtraction, so a falling unsigned channel can't
        // wrap: 150 to 140 at 0.25 gives 147.5, rounded to 148.
        const double v = std::round(av + (static_cast<double>(*b) - av) * f);
        constexpr double lo = std::numeric_limits<T>::min();
        constexpr double hi = std::numeric_limits<T>::max();
        return saturating_cast<T>(clamp_to(v, lo, hi));
    }
    if (a) return a;
    return b;
}

// Share of the distance between a and b covered after fraction u when the rate changes
// linearly from r0 to r1.
std::optional<double> lerp_integrated(const std::optional<double>& a, const std::optional<double>& b, std::optional<double> r0,
                                      std::optional<double> r1, double f, bool require_finite_non_negative) {
    // A total needs both ends, so unlike lerp_real a single present side gives no value.
    if (!a || !b) return std::nullopt;
    if (!r0 || !r1) return a;
    if (require_finite_non_negative && !(std::isfinite(*r0) && std::isfinite(*r1) && *r0 >= 0.0 && *r1 >= 0.0)) {
        return a;
    }
    const double mean = (*r0 + *r1) / 2.0;
    // Holds the earlier total when it doesn't grow, and keeps a zero or NaN mean out of the
    // division below.
    if (!(*a < *b) || !(mean > 0.0)) return a;
    const double u = std::fmin(1.0, f);
    // The area under the rate line up to u, divided by the whole area. With rates 2 and 4 and u =
    // 0.5 this is 1.25 / 3, so a total going from 100 to 112 reads 105, not 106. At u = 1 it is
    // exactly the full distance.
    const double w = u * (*r1 * u / 2.0 + (1.0 - u / 2.0) * *r0) / mean;
    return *a + (*b - *a) * w;
}

std::optional<double> rate(const std::optional<std::uint8_t>& v) {
    if (!v) return std::nullopt;
    return static_cast<double>(*v);
}

// Only one side present: a copy of it on its own half of the interval, else absent.
template <typename T>
std::optional<T> one_sided(const std::optional<T>& before, const std::optional<T>& after, double fraction) {
    // The midpoint belongs to the later side: a record present only before is gone at 0.5, and one
    // present only after begins there.
    if (before) return fraction < 0.5 ? before : std::nullopt;
    if (after) return fraction >= 0.5 ? after : std::nullopt;
    return std::nullopt;
}

}  // namespace

std::optional<DroneTelemetry> DroneTelemetry::interpolate(const std::optional<DroneTelemetry>& before,
                                                          const std::optional<DroneTelemetry>& after, double fraction) {
    if (before && after) {
        const auto& a = *before;
        const auto& b = *after;
        const double f = fraction;
        // Values are matched by position and share one type, so two swapped lines would still
        // compile.
        return DroneTelemetry{
            lerp_real(a.horizontal_speed, b.horizontal_speed, f),
            lerp_real(a.aircraft_pitch, b.aircraft_pitch, f),
            lerp_real(a.aircraft_roll, b.aircraft_roll, f),
            lerp_real(a.aircraft_yaw, b.aircraft_yaw, f),
            lerp_real(a.gimbal_pitch, b.gimbal_pitch, f),
            lerp_real(a.gimbal_roll, b.gimbal_roll, f),
            lerp_real(a.gimbal_yaw, b.gimbal_yaw, f),
            lerp_real(a.aircraft_forward_speed, b.aircraft_forward_speed, f),
            lerp_real(a.aircraft_lateral_speed, b.aircraft_lateral_speed, f),
            lerp_real(a.camera_forward_speed, b.camera_forward_speed, f),
            lerp_real(a.camera_lateral_speed, b.camera_lateral_speed, f),
        };
    }
    return one_sided(before, after, fraction);
}

std::optional<MotorsportTelemetry> MotorsportTelemetry::interpolate(const std::optional<MotorsportTelemetry>& before,
                                                                    const std::optional<MotorsportTelemetry>& after,
                                                                    double fraction) {
    if (before && after) {
        const auto& a = *before;
        const auto& b = *after;
        const double f = fraction;
        // The lap number is picked, not blended, and switches at 0.5. It is absent if the chosen
        // side lacks it, even when the other has it.
        return MotorsportTelemetry{
            f < 0.5 ? a.lap_number : b.lap_number,
            lerp_real(a.g_force_lateral, b.g_force_lateral, f),
            lerp_real(a.g_force_longitudinal, b.g_force_longitudinal, f),
            lerp_real(a.lean_angle, b.lean_angle, f),
            lerp_real(a.gyro_x, b.gyro_x, f),
            lerp_real(a.gyro_y, b.gyro_y, f),
            lerp_real(a.gyro_z, b.gyro_z, f),
        };
    }
    return one_sided(before, after, fraction);
}

TelemetryPoint interpolate_points(const TelemetryPoint& a, const TelemetryPoint& b, double f) {
    // Channels not assigned below keep their defaults, so a new one needs its own line here.
    TelemetryPoint r;
    r.latitude = lerp_real(a.latitude, b.latitude, f);
    r.longitude = lerp_real(a.longitude, b.longitude, f);
    r.elevation_m = lerp_real(a.elevation_m, b.elevation_m, f);
    r.speed_mps = lerp_real(a.speed_mps, b.speed_mps, f);
    // Heading is a plain number here; only the whole-track heading query averages on the circle.
    r.heading_deg = lerp_real(a.heading_deg, b.heading_deg, f);
    r.vertical_speed_mps = lerp_real(a.vertical_speed_mps, b.vertical_speed_mps, f);
    r.heart_rate_bpm = lerp_int(a.heart_rate_bpm, b.heart_rate_bpm, f);
    r.cadence_rpm = lerp_int(a.cadence_rpm, b.cadence_rpm, f);
    r.power_w = lerp_int(a.power_w, b.power_w, f);
    r.temperature_c = lerp_int(a.temperature_c, b.temperature_c, f);
    r.distance_m = lerp_real(a.distance_m, b.distance_m, f);
    r.motion_distance_m = lerp_integrated(a.motion_distance_m, b.motion_distance_m, a.speed_mps, b.speed_mps, f, true);
    // Cadence comes from an unsigned byte and can't be negative or infinite, so that check is off
    // here.
    r.cadence_revolutions =
        lerp_integrated(a.cadence_revolutions, b.cadence_revolutions, rate(a.cadence_rpm), rate(b.cadence_rpm), f, false);
    r.distance_home_m = lerp_real(a.distance_home_m, b.distance_home_m, f);
    r.gradient_pct = lerp_real(a.gradient_pct, b.gradient_pct, f);
    r.drone = DroneTelemetry::interpolate(a.drone, b.drone, f);
    r.motorsport = MotorsportTelemetry::interpolate(a.motorsport, b.motorsport, f);
    return r;
}

}  // namespace corvanta::telemetry
