#pragma once
// The speed gauge's top speed when none is set, in the gauge's display unit.
#include <optional>

#include "compositor/style/style_enums.h"
#include "telemetry/sport_type.h"

namespace corvanta::compositor::drawing {

// The top speed of a gauge showing `unit` (auto follows `imperial`) for the sport, in that unit;
// no sport counts as cycling.
[[nodiscard]] double default_max_speed(style::SpeedUnit unit, bool imperial, std::optional<telemetry::SportType> sport);

}  // namespace corvanta::compositor::drawing
