#pragma once
// The rule every text reader applies to a point before keeping it: its numbers are numbers
// (finite) and its position lies on the globe. A reader drops the points that break it and
// says how many in the import's warning.
#include <cstddef>
#include <optional>
#include <string>

#include "telemetry/point.h"

namespace corvanta::telemetry {

// Every value finite, latitude in [-90, 90], longitude in [-180, 180].
[[nodiscard]] bool is_sound_point(const TelemetryPoint& p) noexcept;

// Faster than any vehicle a camera rides on: a speed beyond it is a broken value, not a ride.
inline constexpr double kMaxRideSpeedMps = 1000.0;
// A time a track can hold: within the 292 years around 1970 its clock counts in nanoseconds (a
// time beyond would be clamped to 1677 or 2262).
[[nodiscard]] bool is_ride_time(double unix_seconds) noexcept;

// "2 points left out: values that are not numbers or positions off the globe"; absent for 0.
[[nodiscard]] std::optional<std::string> dropped_points_warning(std::size_t dropped);

}  // namespace corvanta::telemetry
