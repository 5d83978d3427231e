/*
 * Reduces a track to yes or no flags in one walk over its points: counts of fixes and heights and
 * a few running "seen" flags are gathered first and turned into capabilities after the loop. An
 * empty track leaves every flag false.
 */
#include "telemetry/capabilities.h"

namespace corvanta::telemetry {

TelemetryTrackCapabilities TelemetryTrackCapabilities::from_track(const TelemetryTrack& track) {
    std::size_t positions = 0;
    std::size_t elevations = 0;
    std::size_t timed_elevations = 0;
    bool any_speed = false;
    bool any_vertical_speed = false;
    bool any_heading = false;
    bool any_home = false;
    TelemetryTrackCapabilities c;
    for (const TelemetryPoint& p : track.points) {
        if (p.is_fix()) ++positions;
        if (p.elevation_m) {
            ++elevations;
            if (p.timestamp) ++timed_elevations;
        }
        any_speed = any_speed || p.speed_mps.has_value();
        any_vertical_speed = any_vertical_speed || p.vertical_speed_mps.has_value();
        any_heading = any_heading || p.heading_deg.has_value();
        any_home = any_home || p.distance_home_m.has_value();
        if (p.drone) {
            const DroneTelemetry& d = *p.drone;
            c.has_attitude = c.has_attitude || d.aircraft_pitch || d.aircraft_roll || d.aircraft_yaw;
            c.has_gimbal = c.has_gimbal || d.gimbal_pitch || d.gimbal_roll || d.gimbal_yaw;
        }
    }
    c.has_gps = positions > 0;
    c.has_altitude = elevations > 0;
    c.has_speed = any_speed;
    // Counts as present from the second timed height on, since one height alone gives no change to
    // measure; a heading likewise asks for two fixes.
    c.has_vertical_speed = timed_elevations > 1 || any_vertical_speed;
    c.has_heading = positions >= 2 || any_heading;
    c.has_home_point = positions > 0 || any_home;
    return c;
}

}  // namespace corvanta::telemetry
