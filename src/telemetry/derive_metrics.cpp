#include "telemetry/derive_metrics.h"

#include <cmath>

#include "core/numeric.h"
#include "telemetry/geo.h"
#include "telemetry/time_math.h"

namespace corvanta::telemetry::track {
namespace {

constexpr double least_step_m = 0.5;
constexpr double vertical_dead_band_m = 0.05;
constexpr double least_grade_step_m = 1.0;
constexpr double grade_limit_pct = 50.0;
constexpr double least_speed_for_lateral_g = 1.0;
constexpr double standard_gravity = 9.80665;

struct Fix {
    geo::PreparedPosition pos;
    std::optional<UtcTime> time;
};

struct TimedValue {
    UtcTime time;
    double value;
};

// The walk's state. Each step reads only the current point and earlier results, so the four
// steps (distances/speed/heading/vertical speed, grade, drone components, lateral g) run fused
// in one pass over the points, which matters for long recordings.
struct Walk {
    std::optional<geo::PreparedPosition> home;
    double running = 0.0;
    std::optional<Fix> prev_fix;
    std::optional<TimedValue> elevation_ref;
    std::optional<TimedValue> heading_ref;
    const TelemetryPoint* prev_point = nullptr;

    void distances(TelemetryPoint& p) {
        if (p.distance_m) running = *p.distance_m;
        if (!p.is_fix()) return;
        const auto pos = geo::PreparedPosition::from_degrees(*p.latitude, *p.longitude);
        if (home && !p.distance_home_m) p.distance_home_m = geo::haversine_m(*home, pos);
        if (prev_fix) {
            const geo::GeoStep step = geo::geo_step(prev_fix->pos, pos);
            const double d = step.distance_m;
            if (!p.distance_m) {
                running += d;
                p.distance_m = running;
            }
            if (!p.speed_mps && p.timestamp && prev_fix->time) {
                const double dt = seconds_between_ms(*prev_fix->time, *p.timestamp);
                if (dt > 0.0) p.speed_mps = d < least_step_m ? 0.0 : d / dt;
            }
            if (d >= least_step_m && !p.heading_deg) p.heading_deg = step.bearing_deg();
        } else if (!p.distance_m) {
            p.distance_m = running;
        }
        prev_fix = Fix{pos, p.timestamp};
    }

    void vertical_speed(TelemetryPoint& p) {
        if (!p.elevation_m || !p.timestamp) return;
        if (!p.vertical_speed_mps && elevation_ref) {
            const double dt = seconds_between_ms(elevation_ref->time, *p.timestamp);
            const double dz = *p.elevation_m - elevation_ref->value;
            if (dt > 0.0) p.vertical_speed_mps = std::fabs(dz) < vertical_dead_band_m ? 0.0 : dz / dt;
        }
        elevation_ref = TimedValue{*p.timestamp, *p.elevation_m};
    }

    void grade(TelemetryPoint& p) const {
        const TelemetryPoint* q = prev_point;
        if (!q || p.gradient_pct || !p.elevation_m || !p.distance_m || !q->elevation_m || !q->distance_m) return;
        const double step = *p.distance_m - *q->distance_m;
        if (step > least_grade_step_m) {
            p.gradient_pct = clamp_to((*p.elevation_m - *q->elevation_m) / step * 100.0, -grade_limit_pct, grade_limit_pct);
        }
    }

    // Lateral g from the yaw rate between this heading and the last timed one.
    void lateral_g(TelemetryPoint& p) {
        if (!p.timestamp || !p.heading_deg) return;
        if (heading_ref) {
            const double dt = seconds_between_ms(heading_ref->time, *p.timestamp);
            if (dt > 0.0) {
                double turn = std::fmod(*p.heading_deg - heading_ref->value, 360.0);
                if (turn < 0.0) turn += 360.0;
                if (turn > 180.0) turn -= 360.0;
                const double omega = turn * geo::deg_to_rad / dt;
                if (p.motorsport && !p.motorsport->g_force_lateral && p.speed_mps && *p.speed_mps >= least_speed_for_lateral_g) {
                    p.motorsport->g_force_lateral = *p.speed_mps * omega / standard_gravity;
                }
            }
        }
        heading_ref = TimedValue{*p.timestamp, *p.heading_deg};
    }
};

}  // namespace

// Splits a horizontal speed into components along and across a yaw direction.
void fill_drone_components(TelemetryPoint& p) {
    if (!p.drone) return;
    DroneTelemetry& d = *p.drone;
    const std::optional<double> speed = d.horizontal_speed ? d.horizontal_speed : p.speed_mps;
    if (!speed || !p.heading_deg) return;
    const auto split = [&](const std::optional<double>& yaw, std::optional<double>& fwd, std::optional<double>& lat) {
        if ((fwd && lat) || !yaw) return;
        const double alpha = (*p.heading_deg - *yaw) * geo::deg_to_rad;
        if (!fwd) fwd = std::cos(alpha) * *speed;
        if (!lat) lat = std::sin(alpha) * *speed;
    };
    split(d.aircraft_yaw, d.aircraft_forward_speed, d.aircraft_lateral_speed);
    split(d.gimbal_yaw, d.camera_forward_speed, d.camera_lateral_speed);
}

void derive_missing_metrics(std::vector<TelemetryPoint>& points) { derive_missing_metrics(std::span<TelemetryPoint>(points)); }

void derive_missing_metrics(std::span<TelemetryPoint> points) {
    Walk walk;
    for (const TelemetryPoint& p : points) {
        if (p.is_fix()) {
            walk.home = geo::PreparedPosition::from_degrees(*p.latitude, *p.longitude);
            break;
        }
    }
    for (TelemetryPoint& p : points) {
        walk.distances(p);
        walk.vertical_speed(p);
        walk.grade(p);
        fill_drone_components(p);
        walk.lateral_g(p);
        walk.prev_point = &p;
    }
}

}  // namespace corvanta::telemetry::track
