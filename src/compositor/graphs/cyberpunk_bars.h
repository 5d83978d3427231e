#pragma once
// The bar row the cyberpunk power and heart-rate graphs share: passed bars filled in eight
// sampled segments, the current bar filling with the progress inside it, a readout, a label and
// the zone texts. The graphs say what a bar samples and how it is coloured.
#include <functional>
#include <optional>
#include <string>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/drawing/gradient_palette.h"

namespace corvanta::compositor::drawing {

// The palette colours of the look: P and S, and whether the palette is the default one.
struct CyberpunkColours {
    const GradientPalette* palette = nullptr;
    bool plain = true;
    Rgba primary;
    Rgba secondary;
    // The palette colour at t, alpha 0 when the palette has no stops.
    [[nodiscard]] Rgba at(float t) const;
};
[[nodiscard]] CyberpunkColours cyberpunk_colours(const ElementStyleContext& context);

struct CyberpunkBars {
    RectF rect;
    float opacity = 1.0f;
    float progress = 0.0f;
    Rgba secondary;
    std::function<float(float)> fraction;  // bar height as a fraction of the range, at a position
    std::function<Rgba(float)> colour;     // bar colour at a position
    std::optional<std::string> readout;    // the number, when the readout is shown
    std::string unit;
    bool readout_top_left = false;
    float marker_fraction = 0.0f;  // height fraction at the progress, for the on-marker readout
    std::string label;
    std::optional<std::pair<std::string, Rgba>> zone;  // zone text and colour
    std::optional<std::string> percent;
    Font font;
};

void draw_cyberpunk_bars(DrawTarget& frame, const CyberpunkBars& bars);

}  // namespace corvanta::compositor::drawing
