#pragma once
// One telemetry sample. Every channel is optional: a reader sets only what its file holds and
// the derived-metrics pass fills some of the rest. Absent stays absent (never 0 or NaN).
#include <chrono>
#include <cstdint>
#include <optional>

#include "telemetry/boxed.h"

namespace corvanta::telemetry {

// UTC instant with nanosecond resolution.
using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

struct DroneTelemetry {
    std::optional<double> horizontal_speed;  // m/s
    std::optional<double> aircraft_pitch;    // degrees
    std::optional<double> aircraft_roll;
    std::optional<double> aircraft_yaw;  // compared directly with heading_deg
    std::optional<double> gimbal_pitch;
    std::optional<double> gimbal_roll;
    std::optional<double> gimbal_yaw;
    std::optional<double> aircraft_forward_speed;  // m/s, aircraft frame
    std::optional<double> aircraft_lateral_speed;
    std::optional<double> camera_forward_speed;  // m/s, camera frame
    std::optional<double> camera_lateral_speed;

    // Both present: every field interpolated linearly. Only one present: a copy of it on its
    // own half of the interval (before when fraction < 0.5, after when >= 0.5), else absent.
    static std::optional<DroneTelemetry> interpolate(const std::optional<DroneTelemetry>& before,
                                                     const std::optional<DroneTelemetry>& after, double fraction);

    bool operator==(const DroneTelemetry&) const = default;
};

struct MotorsportTelemetry {
    std::optional<std::uint16_t> lap_number;
    std::optional<double> g_force_lateral{};       // g
    std::optional<double> g_force_longitudinal{};  // g
    std::optional<double> lean_angle{};
    std::optional<double> gyro_x{};
    std::optional<double> gyro_y{};
    std::optional<double> gyro_z{};

    // As DroneTelemetry::interpolate; lap_number is before's when fraction < 0.5, else after's.
    static std::optional<MotorsportTelemetry> interpolate(const std::optional<MotorsportTelemetry>& before,
                                                          const std::optional<MotorsportTelemetry>& after, double fraction);

    bool operator==(const MotorsportTelemetry&) const = default;
};

struct TelemetryPoint {
    std::optional<UtcTime> timestamp;
    std::optional<double> latitude{};            // degrees WGS 84
    std::optional<double> longitude{};           // degrees WGS 84
    std::optional<double> elevation_m{};         // metres
    std::optional<double> speed_mps{};           // m/s
    std::optional<float> speed_span_s{};         // s between the two fixes speed_mps was worked out from
    std::optional<double> heading_deg{};         // [0, 360), clockwise from north
    std::optional<double> vertical_speed_mps{};  // m/s, positive upwards
    std::optional<std::uint8_t> heart_rate_bpm{};
    std::optional<std::uint8_t> cadence_rpm{};  // revolutions, or steps after doubling
    std::optional<std::uint16_t> power_w{};
    std::optional<std::int8_t> temperature_c{};
    std::optional<double> distance_m{};           // cumulative from the start of the recording
    std::optional<double> motion_distance_m{};    // integrated from speed_mps by the motion pass
    std::optional<double> cadence_revolutions{};  // integrated from cadence_rpm by the motion pass
    std::optional<double> distance_home_m{};      // great-circle distance from the first fix
    std::optional<double> gradient_pct{};
    // Kept out of line: few rides have them, and every sample of the others would carry their room.
    Boxed<DroneTelemetry> drone{};
    Boxed<MotorsportTelemetry> motorsport{};

    // A point with both latitude and longitude.
    [[nodiscard]] bool is_fix() const noexcept { return latitude.has_value() && longitude.has_value(); }

    // Seconds before `timestamp` at which speed_mps was measured: a speed worked out from two fixes
    // is their mean, so it stands for the middle of their span.
    [[nodiscard]] double speed_measured_before_s() const noexcept { return speed_span_s ? 0.5 * *speed_span_s : 0.0; }

    [[nodiscard]] TelemetryPoint clone() const { return *this; }

    bool operator==(const TelemetryPoint&) const = default;
};

}  // namespace corvanta::telemetry
