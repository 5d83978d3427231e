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

// "2 points left out: values that are not numbers or positions off the globe"; absent for 0.
[[nodiscard]] std::optional<std::string> dropped_points_warning(std::size_t dropped);

}  // namespace corvanta::telemetry
