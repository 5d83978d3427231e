/*
 * Turns a speed in m/s into display text. speed_unit_label runs the chain: it takes the label,
 * converts the value, then picks the decimals from the converted value and not from the m/s input.
 * Label and conversion resolve Auto separately from the same imperial flag, so both must be given
 * the same one.
 */
#include "compositor/widgets/speed_format.h"

#include <cmath>
#include <fmt/format.h>

#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

using style::SpeedUnit;

double speed_of_sound(std::optional<double> altitude_m) {
    double h = 0.0;
    if (altitude_m && !std::isnan(*altitude_m)) h = std::fmax(*altitude_m, 0.0);
    // At 11000 m the formula below gives the same 295.07, so the result does not jump at the
    // boundary. The early return also keeps the root's argument positive, as the bracket would
    // fall below zero past about 44 km.
    if (h > 11000.0) return 295.06801842964956;
    return std::sqrt(401.87 * (288.15 - 0.0065 * h));
}

std::string_view speed_unit_text(SpeedUnit unit, bool imperial) {
    switch (unit) {
        case SpeedUnit::Auto: return imperial ? "mph" : "km/h";
        case SpeedUnit::Kmh: return "km/h";
        case SpeedUnit::Mph: return "mph";
        case SpeedUnit::Knots: return "kn";
        case SpeedUnit::Ms: return "m/s";
        case SpeedUnit::Mach: return "Mach";
    }
    return "km/h";
}

double speed_in_unit(SpeedUnit unit, double v, std::optional<double> altitude_m, bool imperial) {
    switch (unit) {
        case SpeedUnit::Auto: return imperial ? v * 2.236936 : v * 3.6;
        case SpeedUnit::Kmh: return v * 3.6;
        case SpeedUnit::Mph: return v * 2.236936;
        case SpeedUnit::Knots: return v * 1.943844;
        case SpeedUnit::Ms: return v;
        case SpeedUnit::Mach: return v / speed_of_sound(altitude_m);
    }
    return v;
}

std::pair<std::string, std::string_view> speed_unit_label(SpeedUnit unit, double speed_mps, std::optional<double> altitude_m,
                                                          bool imperial, bool one_decimal) {
    const std::string_view label = speed_unit_text(unit, imperial);
    if (!std::isfinite(speed_mps)) return {"--", label};
    const double v = speed_in_unit(unit, speed_mps, altitude_m, imperial);
    // A huge finite speed can still overflow to infinity in the conversion, so the result is
    // tested again.
    if (!std::isfinite(v)) return {"--", label};
    return {fixed(v, speed_decimals(unit, v, one_decimal)), label};
}

int speed_decimals(SpeedUnit unit, double value, bool one_decimal) {
    switch (unit) {
        case SpeedUnit::Ms: return 1;
        case SpeedUnit::Mach: return std::fabs(value) < 1.0 ? 4 : 2;
        default: return one_decimal ? 1 : 0;
    }
}

std::string format_rounded_duration(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return "0 sec";
    // The unit is chosen before rounding: 59.7 gives "60 sec", 60 gives "1 min" and 90 gives "2
    // min". The floor of 1 turns 0.2 into "1 sec".
    if (seconds < 60.0)
        return fmt::format("{} sec", std::max<std::uint64_t>(1, saturating_cast<std::uint64_t>(std::round(seconds))));
    return fmt::format("{} min", std::max<std::uint64_t>(1, saturating_cast<std::uint64_t>(std::round(seconds / 60.0))));
}

}  // namespace corvanta::compositor::drawing
