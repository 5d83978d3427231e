#pragma once

#include <optional>

namespace corvanta::video::embedded_gps {

// Where the parabola through three evenly spaced values l, c, r peaks, in steps from the middle
// one; none when it has no peak (flat or opening upwards). For a minimum, pass the values negated.
[[nodiscard]] inline std::optional<double> parabola_step(double l, double c, double r) {
    const double d = l - 2 * c + r;
    if (!(d < -1e-12)) return std::nullopt;
    return 0.5 * (l - r) / d;
}

}  // namespace corvanta::video::embedded_gps
