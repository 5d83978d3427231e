#pragma once
// The lap time text the lap timer and the lap list share.
#include <optional>
#include <string>

#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::drawing {

// Tenths of a second, halves away from zero: 83.46 -> "1:23.5"; minutes never wrap into hours;
// negative times show "0:00.0"; a value that is not finite gives "--".
[[nodiscard]] std::string format_lap_time(double seconds);
// The running lap's number, none for no lap or lap 0.
[[nodiscard]] std::optional<std::uint16_t> current_lap_number(const std::optional<telemetry::LapState>& state);

}  // namespace corvanta::compositor::drawing
