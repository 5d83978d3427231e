#pragma once
// The per-metric ramps that stand in for the "default" palette in the metric readouts, chosen
// from the readout's label. Other palettes keep their own stops.
#include <span>
#include <string_view>

#include "compositor/drawing/gradient_palette.h"

namespace corvanta::compositor::drawing::palettes {

// The stops to draw with: the palette's own unless its id is "default", else the ramp of the
// label (compared exactly and case-sensitively). Returns a view of a static table.
[[nodiscard]] std::span<const ColorStop> default_palette_for_metric(const GradientPalette& palette, std::string_view label);

}  // namespace corvanta::compositor::drawing::palettes
