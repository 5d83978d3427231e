#pragma once
// Number and time texts of the distance, pace and time readouts.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::renders {

// Metres as (value with one decimal, unit): km from 1000 m, else m; imperial mi, or ft below 0.1 mi.
[[nodiscard]] std::pair<std::string, std::string> format_distance(double metres, bool imperial);
// (M:SS per km or mi, "/km" or "/mi"); "--:--" below 3 km/h or for a speed that is not finite.
[[nodiscard]] std::pair<std::string, std::string> format_pace(bool imperial, double speed_mps);
// H:MM:SS above 3599 s, else M:SS.
[[nodiscard]] std::string format_elapsed_seconds(std::uint64_t seconds);
// Projected finish time in seconds: d / v + (T - d) / v; none unless 0 <= d < T and v > 0.
[[nodiscard]] std::optional<double> project_finish(double distance_m, double total_m, double average_speed_mps);
// Whole seconds (truncated, negative as 0) as M:SS or H:MM:SS, with ".mmm" of the fraction.
[[nodiscard]] std::string format_timer_duration(double seconds, bool with_millis);
// "3 / 12", "-- / 12", "-- / --".
[[nodiscard]] std::string format_lap_counter(std::optional<std::uint16_t> lap, std::optional<std::uint16_t> total);
// Whole number of the elevation gain in the unit system, "--" without one.
[[nodiscard]] std::string format_elevation_gain(std::optional<double> gain_m, bool imperial);

}  // namespace corvanta::compositor::renders
