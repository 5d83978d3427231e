#pragma once
// The track's motion integral one step at a time: the track's own pass walks its points with it,
// and readers that build their points in time order step while a point and its predecessor are
// still in cache, instead of walking the whole ride again.
#include <cmath>

#include "telemetry/point.h"
#include "telemetry/time_math.h"

namespace corvanta::telemetry {

struct MotionSteps {
    double distance = 0.0;
    double revolutions = 0.0;

    // From `p` to the next point `c`; `track_timed` is whether the list's first point has a time.
    void step(const TelemetryPoint& p, const TelemetryPoint& c, bool track_timed) {
        double dt = 0.0;
        if (p.timestamp && c.timestamp) {
            const auto us = diff_us(*p.timestamp, *c.timestamp);
            dt = us ? static_cast<double>(*us) / 1e6 : 0.0;
        } else if (!p.timestamp && !c.timestamp && !track_timed) {
            dt = 1.0;
        }
        if (!(dt > 0.0)) return;
        if (p.speed_mps && c.speed_mps && std::isfinite(*p.speed_mps) && std::isfinite(*c.speed_mps) && *p.speed_mps >= 0.0 &&
            *c.speed_mps >= 0.0) {
            const double next = distance + (*p.speed_mps / 2.0 + *c.speed_mps / 2.0) * dt;
            if (std::isfinite(next)) distance = next;
        }
        if (p.cadence_rpm && c.cadence_rpm) {
            const double next = revolutions + (*p.cadence_rpm / 2.0 + *c.cadence_rpm / 2.0) * dt / 60.0;
            if (std::isfinite(next)) revolutions = next;
        }
    }

    void write(TelemetryPoint& c) const {
        c.motion_distance_m = distance;
        c.cadence_revolutions = revolutions;
    }
};

}  // namespace corvanta::telemetry
