#pragma once
// Small pieces several readout looks share: colour mixing and the guard that skips a look whose
// opacity leaves nothing to see.
#include <cmath>

#include "compositor/drawing/geometry.h"
#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::drawing {

// a + (b - a) * t per red, green and blue, with the given alpha.
[[nodiscard]] constexpr Rgba mix_rgb(Rgba a, Rgba b, float t, float alpha) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, alpha};
}

// The colour with another alpha.
[[nodiscard]] constexpr Rgba with_alpha(Rgba c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// False for an opacity of 0 or below and for NaN: such a look draws nothing at all, not even its
// dark background.
[[nodiscard]] inline bool visible_opacity(float opacity) { return opacity > 0.0f; }

// A fill level for the bar and ring looks: NaN and the infinities count as empty.
[[nodiscard]] inline float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

// A length in the file's own pixels as the picture drawn shows it: a preview smaller than its file
// draws a look's least sizes, pads and gaps smaller with the rest, so its texts stand where the
// file's do. The length itself in a file and outside a drawing.
[[nodiscard]] inline float file_px(float px) {
    const auto file = file_frame_lines();
    return file && file->scale > 0.0f ? px * file->scale : px;
}

}  // namespace corvanta::compositor::drawing
