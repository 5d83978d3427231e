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
// Speed, heading and vertical speed are measured over at least this long. A recording of one fix
// a second measures each from the one before, as the least steps expect; a dense one (a drone's
// thirty cues a second, where a drone at 12 m/s moves 0.4 m from cue to cue) from the latest
// point this far back, so that its steps are not all taken for GPS noise and read 0.
constexpr std::int64_t least_span_ms = 1000;

// The latest of the points `counts` admits that lies at least the least span before a time, else
// the earliest one: a cursor that only moves forward while the points' times do.
struct Lookback {
    std::size_t next = 0;
    std::optional<std::size_t> found;

    template <typename Counts>
    std::optional<std::size_t> before(std::span<const TelemetryPoint> points, std::size_t current, UtcTime now, Counts counts) {
        for (; next < current; ++next) {
            const TelemetryPoint& q = points[next];
            if (!counts(q) || !q.timestamp) continue;
            if (!found) found = next;
            const auto ms = diff_ms(*q.timestamp, now);
            if (!ms || *ms < least_span_ms) break;
            found = next;
        }
        return found;
    }
};

struct Walk {
    std::optional<geo::PreparedPosition> home;
    double running = 0.0;
    std::optional<Fix> prev_fix;
    std::optional<TimedValue> elevation_ref;
    Lookback fix_back, elevation_back;
    std::optional<TimedValue> heading_ref;
    std::size_t segment_first = 0;

    // Point i starts a segment: no step reaches back over it, and the distance carries on.
    void start_segment(std::size_t i) {
        prev_fix.reset();
        elevation_ref.reset();
        heading_ref.reset();
        fix_back = Lookback{i, std::nullopt};
        elevation_back = Lookback{i, std::nullopt};
        segment_first = i;
    }

    // The fix the speed and heading of the timed fix `i` are measured from: the previous fix when
    // it lies the least span back, else the latest timed fix that does.
    Fix speed_from(std::span<const TelemetryPoint> points, std::size_t i) {
        const auto t = points[i].timestamp;
        if (!t || !prev_fix->time) return *prev_fix;
        const auto ms = diff_ms(*prev_fix->time, *t);
        if (ms && *ms >= least_span_ms) return *prev_fix;
        const auto back = fix_back.before(points, i, *t, [](const TelemetryPoint& q) { return q.is_fix(); });
        if (!back) return *prev_fix;
        const TelemetryPoint& q = points[*back];
        return Fix{geo::PreparedPosition::from_degrees(*q.latitude, *q.longitude), q.timestamp};
    }

    void distances(std::span<TelemetryPoint> points, std::size_t i) {
        TelemetryPoint& p = points[i];
        if (p.distance_m) running = *p.distance_m;
        if (!p.is_fix()) return;
        const auto pos = geo::PreparedPosition::from_degrees(*p.latitude, *p.longitude);
        if (home && !p.distance_home_m) p.distance_home_m = geo::haversine_m(*home, pos);
        if (prev_fix) {
            if (!p.distance_m) {
                running += geo::geo_step(prev_fix->pos, pos).distance_m;
                p.distance_m = running;
            }
            const Fix from = speed_from(points, i);
            const geo::GeoStep step = geo::geo_step(from.pos, pos);
            const double d = step.distance_m;
            if (!p.speed_mps && p.timestamp && from.time) {
                const double dt = seconds_between_ms(*from.time, *p.timestamp);
                if (dt > 0.0) {
                    p.speed_mps = d < least_step_m ? 0.0 : d / dt;
                    p.speed_span_s = static_cast<float>(dt);
                }
            }
            if (d >= least_step_m && !p.heading_deg) p.heading_deg = step.bearing_deg();
        } else if (!p.distance_m) {
            p.distance_m = running;
        }
        prev_fix = Fix{pos, p.timestamp};
    }

    void vertical_speed(std::span<TelemetryPoint> points, std::size_t i) {
        TelemetryPoint& p = points[i];
        if (!p.elevation_m || !p.timestamp) return;
        if (!p.vertical_speed_mps && elevation_ref) {
            TimedValue from = *elevation_ref;
            const auto ms = diff_ms(from.time, *p.timestamp);
            if (!ms || *ms < least_span_ms) {
                const auto back = elevation_back.before(points, i, *p.timestamp,
                                                        [](const TelemetryPoint& q) { return q.elevation_m.has_value(); });
                if (back) from = TimedValue{*points[*back].timestamp, *points[*back].elevation_m};
            }
            const double dt = seconds_between_ms(from.time, *p.timestamp);
            const double dz = *p.elevation_m - from.value;
            if (dt > 0.0) p.vertical_speed_mps = std::fabs(dz) < vertical_dead_band_m ? 0.0 : dz / dt;
        }
        elevation_ref = TimedValue{*p.timestamp, *p.elevation_m};
    }

    // Grade against the latest earlier point more than the least grade step back, looking no
    // further than the previous point or the latest point the least span back. A recording of one
    // point a second so still measures each grade from the point before; a dense one (GPS at 18 Hz,
    // a subtitle cue a frame) whose points lie a fraction of a metre apart reaches back far enough
    // to see a step, and a stop still shows no grade.
    void grade(std::span<TelemetryPoint> points, std::size_t i) const {
        TelemetryPoint& p = points[i];
        if (p.gradient_pct || !p.elevation_m || !p.distance_m) return;
        for (std::size_t k = i; k > segment_first;) {
            const TelemetryPoint& q = points[--k];
            if (q.elevation_m && q.distance_m) {
                const double step = *p.distance_m - *q.distance_m;
                if (step > least_grade_step_m) {
                    p.gradient_pct =
                        clamp_to((*p.elevation_m - *q.elevation_m) / step * 100.0, -grade_limit_pct, grade_limit_pct);
                    return;
                }
            }
            if (!p.timestamp || !q.timestamp) return;
            const auto ms = diff_ms(*q.timestamp, *p.timestamp);
            if (!ms || *ms >= least_span_ms) return;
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

void derive_missing_metrics(std::span<TelemetryPoint> points) { derive_missing_metrics(points, {}); }

void derive_missing_metrics(std::span<TelemetryPoint> points, std::span<const std::size_t> segment_starts) {
    Walk walk;
    std::size_t next_start = 0;
    for (const TelemetryPoint& p : points) {
        if (p.is_fix()) {
            walk.home = geo::PreparedPosition::from_degrees(*p.latitude, *p.longitude);
            break;
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        TelemetryPoint& p = points[i];
        bool starts = false;
        for (; next_start < segment_starts.size() && segment_starts[next_start] <= i; ++next_start)
            starts = starts || segment_starts[next_start] == i;
        if (starts) walk.start_segment(i);
        walk.distances(points, i);
        walk.vertical_speed(points, i);
        walk.grade(points, i);
        fill_drone_components(p);
        walk.lateral_g(p);
    }
}

}  // namespace corvanta::telemetry::track
