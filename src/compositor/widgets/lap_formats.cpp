/*
 * Turns raw lap telemetry into display values, with placeholders or an empty result for unusable
 * input.
 */
#include "compositor/widgets/lap_formats.h"

#include <cmath>
#include <fmt/format.h>

#include "core/numeric.h"

namespace corvanta::compositor::drawing {

std::string format_lap_time(double seconds) {
    if (!std::isfinite(seconds)) return "--";
    // Rounding to whole tenths before splitting lets carries reach the minutes: 59.96 becomes 600
    // tenths, so "1:00.0", not "0:60.0".
    const std::int64_t t = round_half_away_i64(std::fmax(seconds, 0.0) * 10.0);
    return fmt::format("{}:{:02}.{}", t / 600, (t / 10) % 60, t % 10);
}

std::optional<std::uint16_t> current_lap_number(const std::optional<telemetry::LapState>& state) {
    // The order matters: each test guards the dereference after it.
    if (!state || !state->lap_number || *state->lap_number == 0) return std::nullopt;
    return state->lap_number;
}

}  // namespace corvanta::compositor::drawing
