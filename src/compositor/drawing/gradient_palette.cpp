/*
 * Looks a colour up in a ramp by walking to the first stop at or after the position and blending
 * it with the stop before, which is why the stops must ascend.
 */
#include "compositor/drawing/gradient_palette.h"

#include <cmath>

#include "core/numeric.h"

namespace corvanta::compositor::drawing {

Rgba GradientPalette::color_at(std::span<const ColorStop> stops, float position, float alpha) {
    if (stops.empty()) return {0, 0, 0, 0};
    // A NaN position counts as 0 rather than poisoning every channel.
    const float t = std::isnan(position) ? 0.0f : clamp_to(position, 0.0f, 1.0f);
    for (size_t i = 1; i < stops.size(); ++i) {
        const ColorStop& b = stops[i];
        if (b.position < t) continue;
        const ColorStop& a = stops[i - 1];
        // The least span keeps two stops at one position from dividing by zero. With stops at 0.5
        // and 1, t = 0.75 gives f = 0.5.
        const float span = std::fmax(b.position - a.position, 1.1920929e-7f);
        const float f = (t - a.position) / span;
        return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, alpha};
    }
    // Reached with a single stop or a position past the last one.
    const ColorStop& last = stops.back();
    return {last.r, last.g, last.b, alpha};
}

}  // namespace corvanta::compositor::drawing
