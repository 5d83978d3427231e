#pragma once
// The eleven colours the gradient looks derive from one accent colour. Pure colour arithmetic:
// equal accents give identical palettes.
#include "compositor/drawing/geometry.h"

namespace corvanta::compositor::drawing {

struct AccentPalette {
    Rgba accent;            // the accent unchanged, alpha included
    Rgba accent_secondary;  // hue + 60, the other end of every accent gradient
    Rgba panel;             // card fill
    Rgba border;            // card stroke
    Rgba halo;              // a slightly larger card behind the panel
    Rgba glow;              // marker tint of the highlighted row
    Rgba text;              // values
    Rgba text_secondary;    // secondary figures
    Rgba text_muted;        // titles and labels
    Rgba track;             // unfilled part of bars
    Rgba highlight;         // bright core of markers

    [[nodiscard]] static AccentPalette from_accent(Rgba accent);
    bool operator==(const AccentPalette&) const = default;
};

struct Hsl {
    float h = 0;  // degrees, 0 <= h < 360
    float s = 0;
    float l = 0;
};

// Hue, saturation and lightness of a colour's red, green and blue.
[[nodiscard]] Hsl rgb_to_hsl(const Rgba& c);
// Red, green and blue of a hue (degrees), saturation and lightness; alpha is 1.
[[nodiscard]] Rgba hsl_to_rgb(float hue, float saturation, float lightness);

}  // namespace corvanta::compositor::drawing
