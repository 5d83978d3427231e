#pragma once
// Number and time texts of the distance, pace and time readouts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::renders {

// Metres as (value with one decimal, unit): km from 1000 m, else m; imperial mi, or ft below 0.1 mi.
[[nodiscard]] std::pair<std::string, std::string> format_distance(double metres, bool imperial);
// (M:SS per km or mi, "/km" or "/mi"); "--:--" below 3 km/h or for a speed that is not finite.
[[nodiscard]] std::pair<std::string, std::string> format_pace(bool imperial, double speed_mps);
// Whole seconds (truncated, negative as 0) as M:SS or H:MM:SS, with ".mmm" of the fraction.
[[nodiscard]] std::string format_timer_duration(double seconds, bool with_millis);
// "3 / 12", "-- / 12", "-- / --".
[[nodiscard]] std::string format_lap_counter(std::optional<std::uint16_t> lap, std::optional<std::uint16_t> total);
// (whole number of the gain, "m" or "ft"): rounded half away from zero, saturating; "--" without a
// gain, and also for a gain that is not finite.
[[nodiscard]] std::pair<std::string, std::string> format_elevation_gain(std::optional<double> gain_m, bool imperial);

// The race goal: projected finish and the goal time the rider types.

// (projected finish, remaining time) in seconds at the average speed: d / v + (g - d) / v and
// (g - d) / v. None unless every input is finite, v > 0, 0 <= d < g; none when a result overflows.
[[nodiscard]] std::optional<std::pair<double, double>> estimate_finish(double covered_m, double goal_m, double average_speed_mps);

// "M", "M:SS" or "H:MM:SS" (minutes and seconds below 60 where they follow another part) to
// whole seconds; a bare number counts minutes. White space at the ends is ignored.
[[nodiscard]] std::optional<std::uint32_t> parse_goal_time(std::string_view text);

// H:MM:SS from 3600 s on, else M:SS.
[[nodiscard]] std::string format_elapsed_seconds(std::uint64_t seconds);

}  // namespace corvanta::compositor::renders
