/*
 * Tests a point's optional values against their ranges and words the count of points a reader
 * refused. Absent values pass, so a point without a position, drone data or motorsport data can
 * still be sound.
 */
#include "telemetry/importers/sound_points.h"

#include <cmath>
#include <fmt/format.h>
#include <initializer_list>

namespace corvanta::telemetry {
namespace {

bool finite(const std::optional<double>& v) { return !v || std::isfinite(*v); }

bool all_finite(std::initializer_list<const std::optional<double>*> values) {
    for (const auto* v : values)
        if (!finite(*v)) return false;
    return true;
}

}  // namespace

bool is_sound_point(const TelemetryPoint& p) noexcept {
    // Written as a negated <= so that NaN is refused too: NaN <= 90.0 is false, while a plain >
    // 90.0 would let it through.
    if (p.latitude && !(std::fabs(*p.latitude) <= 90.0)) return false;
    if (p.longitude && !(std::fabs(*p.longitude) <= 180.0)) return false;
    if (!all_finite({&p.elevation_m, &p.speed_mps, &p.heading_deg, &p.vertical_speed_mps, &p.distance_m, &p.motion_distance_m,
                     &p.cadence_revolutions, &p.distance_home_m, &p.gradient_pct}))
        return false;
    if (const auto& d = p.drone;
        d && !all_finite({&d->horizontal_speed, &d->aircraft_pitch, &d->aircraft_roll, &d->aircraft_yaw, &d->gimbal_pitch,
                          &d->gimbal_roll, &d->gimbal_yaw, &d->aircraft_forward_speed, &d->aircraft_lateral_speed,
                          &d->camera_forward_speed, &d->camera_lateral_speed}))
        return false;
    if (const auto& m = p.motorsport;
        m && !all_finite({&m->g_force_lateral, &m->g_force_longitudinal, &m->lean_angle, &m->gyro_x, &m->gyro_y, &m->gyro_z}))
        return false;
    return true;
}

// NaN and infinity fail this test without a check of their own. The bound is about 291.5 years,
// just under the 9.223e9 seconds that 2^63 nanoseconds make.
bool is_ride_time(double unix_seconds) noexcept { return std::fabs(unix_seconds) < 9.2e9; }

std::optional<std::string> dropped_points_warning(std::size_t dropped) {
    if (dropped == 0) return std::nullopt;
    return fmt::format("{} point{} left out: values that are not numbers or positions off the globe", dropped,
                       dropped == 1 ? "" : "s");
}

}  // namespace corvanta::telemetry
