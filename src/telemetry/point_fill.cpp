/*
 * Completes the drone and motorsport records of one sample from another sample, leaving the source
 * untouched. Each record is handled on its own: a missing one is taken over as a unit, and one
 * present on both sides is completed through fill_if_absent, so the result can mix values from
 * both samples.
 */
#include "telemetry/point_fill.h"

namespace corvanta::telemetry {

void fill_absent_sub_records(TelemetryPoint& into, const TelemetryPoint& from) {
    if (!into.drone) {
        into.drone = from.drone;
    } else if (from.drone) {
        // Fields are listed by hand, so one added to DroneTelemetry needs a line here too; without
        // it the value is carried over only when the whole record is taken.
        DroneTelemetry& d = *into.drone;
        const DroneTelemetry& s = *from.drone;
        fill_if_absent(d.horizontal_speed, s.horizontal_speed);
        fill_if_absent(d.aircraft_pitch, s.aircraft_pitch);
        fill_if_absent(d.aircraft_roll, s.aircraft_roll);
        fill_if_absent(d.aircraft_yaw, s.aircraft_yaw);
        fill_if_absent(d.gimbal_pitch, s.gimbal_pitch);
        fill_if_absent(d.gimbal_roll, s.gimbal_roll);
        fill_if_absent(d.gimbal_yaw, s.gimbal_yaw);
        fill_if_absent(d.aircraft_forward_speed, s.aircraft_forward_speed);
        fill_if_absent(d.aircraft_lateral_speed, s.aircraft_lateral_speed);
        fill_if_absent(d.camera_forward_speed, s.camera_forward_speed);
        fill_if_absent(d.camera_lateral_speed, s.camera_lateral_speed);
    }
    if (!into.motorsport) {
        into.motorsport = from.motorsport;
    } else if (from.motorsport) {
        // Same rule as for the drone record: a lap_number already in `into` stays even when `from`
        // holds a different one.
        MotorsportTelemetry& m = *into.motorsport;
        const MotorsportTelemetry& s = *from.motorsport;
        fill_if_absent(m.lap_number, s.lap_number);
        fill_if_absent(m.g_force_lateral, s.g_force_lateral);
        fill_if_absent(m.g_force_longitudinal, s.g_force_longitudinal);
        fill_if_absent(m.lean_angle, s.lean_angle);
        fill_if_absent(m.gyro_x, s.gyro_x);
        fill_if_absent(m.gyro_y, s.gyro_y);
        fill_if_absent(m.gyro_z, s.gyro_z);
    }
}

}  // namespace corvanta::telemetry
