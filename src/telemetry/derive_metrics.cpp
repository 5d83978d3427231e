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
    double lat;
    double lon;
    std::optional<UtcTime> time;
};

struct ElevationRef {
    UtcTime time;
    double elevation;
};

void distances_speed_heading(std::span<TelemetryPoint> points) {
    std::optional<Fix> home;
    for (const TelemetryPoint& p : points) {
        if (p.is_fix()) {
            home = Fix{*p.latitude, *p.longitude, p.timestamp};
            break;
        }
    }

    double running = 0.0;
    std::optional<Fix> prev;
    std::optional<ElevationRef> ele_ref;
    for (TelemetryPoint& p : points) {
        if (p.distance_m) running = *p.distance_m;

        if (p.is_fix()) {
            const double lat = *p.latitude;
            const double lon = *p.longitude;
            if (home && !p.distance_home_m) p.distance_home_m = geo::haversine_m(home->lat, home->lon, lat, lon);
            if (prev) {
                const double d = geo::haversine_m(prev->lat, prev->lon, lat, lon);
                if (!p.distance_m) {
                    running += d;
                    p.distance_m = running;
                }
                if (!p.speed_mps && p.timestamp && prev->time) {
                    const double dt = seconds_between_ms(*prev->time, *p.timestamp);
                    if (dt > 0.0) p.speed_mps = d < least_step_m ? 0.0 : d / dt;
                }
                if (d >= least_step_m && !p.heading_deg) {
                    p.heading_deg = geo::initial_bearing_deg(prev->lat, prev->lon, lat, lon);
                }
            } else if (!p.distance_m) {
                p.distance_m = running;
            }
            prev = Fix{lat, lon, p.timestamp};
        }

        if (p.elevation_m && p.timestamp) {
            if (!p.vertical_speed_mps && ele_ref) {
                const double dt = seconds_between_ms(ele_ref->time, *p.timestamp);
                const double dz = *p.elevation_m - ele_ref->elevation;
                if (dt > 0.0) p.vertical_speed_mps = std::fabs(dz) < vertical_dead_band_m ? 0.0 : dz / dt;
            }
            ele_ref = ElevationRef{*p.timestamp, *p.elevation_m};
        }
    }
}

void grades(std::span<TelemetryPoint> points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        TelemetryPoint& p = points[i];
        const TelemetryPoint& q = points[i - 1];
        if (p.gradient_pct || !p.elevation_m || !p.distance_m || !q.elevation_m || !q.distance_m) continue;
        const double step = *p.distance_m - *q.distance_m;
        if (step > least_grade_step_m) {
            p.gradient_pct = clamp_to((*p.elevation_m - *q.elevation_m) / step * 100.0, -grade_limit_pct, grade_limit_pct);
        }
    }
}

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

namespace {

void lateral_g(std::span<TelemetryPoint> points) {
    struct Ref {
        UtcTime time;
        double heading;
    };
    std::optional<Ref> ref;
    for (TelemetryPoint& p : points) {
        const bool timed_heading = p.timestamp && p.heading_deg;
        if (ref && timed_heading) {
            const double dt = seconds_between_ms(ref->time, *p.timestamp);
            if (dt > 0.0) {
                double turn = std::fmod(*p.heading_deg - ref->heading, 360.0);
                if (turn < 0.0) turn += 360.0;
                if (turn > 180.0) turn -= 360.0;
                const double omega = turn * geo::deg_to_rad / dt;
                if (p.motorsport && !p.motorsport->g_force_lateral && p.speed_mps &&
                    *p.speed_mps >= least_speed_for_lateral_g) {
                    p.motorsport->g_force_lateral = *p.speed_mps * omega / standard_gravity;
                }
            }
        }
        if (timed_heading) ref = Ref{*p.timestamp, *p.heading_deg};
    }
}

}  // namespace

void derive_missing_metrics(std::vector<TelemetryPoint>& points) { derive_missing_metrics(std::span<TelemetryPoint>(points)); }

void derive_missing_metrics(std::span<TelemetryPoint> points) {
    if (points.empty()) return;
    distances_speed_heading(points);
    grades(points);
    for (TelemetryPoint& p : points) fill_drone_components(p);
    lateral_g(points);
}

}  // namespace corvanta::telemetry::track
