#pragma once
// Speed texts of every readout (value in the display unit and the unit's label) and the short
// whole-number duration of the export dialog.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "compositor/style/style_enums.h"

namespace corvanta::compositor::drawing {

// Speed of sound of the standard atmosphere (m/s) at an altitude in metres; absent, NaN or
// negative altitudes count as sea level, above 11000 m it is constant.
[[nodiscard]] double speed_of_sound(std::optional<double> altitude_m);

// The label of a unit ("km/h", "mph", "kn", "m/s", "Mach"); auto follows `imperial`.
[[nodiscard]] std::string_view speed_unit_text(style::SpeedUnit unit, bool imperial);

// The speed in the unit (auto: km/h, or mph when imperial; mach: divided by the speed of sound).
[[nodiscard]] double speed_in_unit(style::SpeedUnit unit, double speed_mps, std::optional<double> altitude_m, bool imperial);

// Decimals a speed already in `unit` is shown with: ms always one, Mach four while |Mach| < 1 and
// two from 1, the others one with `one_decimal` and none without.
[[nodiscard]] int speed_decimals(style::SpeedUnit unit, double value, bool one_decimal);

// (value text, unit label) of a speed in m/s. "--" for a speed that is not finite.
[[nodiscard]] std::pair<std::string, std::string_view> speed_unit_label(style::SpeedUnit unit, double speed_mps,
                                                                        std::optional<double> altitude_m, bool imperial,
                                                                        bool one_decimal);

// "N sec" below a minute, "N min" from a minute on, N rounded half away from zero and at least 1;
// "0 sec" for zero, negative and non-finite lengths.
[[nodiscard]] std::string format_rounded_duration(double seconds);

}  // namespace corvanta::compositor::drawing
