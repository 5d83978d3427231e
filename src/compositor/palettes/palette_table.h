#pragma once
// The seventeen built-in gradient palettes of the cyberpunk looks and their lookups by id.
// Lookups hand out references to static instances; nothing is copied or allocated.
#include <span>
#include <string_view>

#include "compositor/drawing/gradient_palette.h"

namespace corvanta::compositor::drawing {

// Every built-in palette in picker order ("default" first).
[[nodiscard]] std::span<const GradientPalette> builtin_palettes();
// The palette whose id equals the text byte for byte; any other text gives "default".
[[nodiscard]] const GradientPalette& palette_by_id(std::string_view id);
// True exactly for the ids of the built-in palettes (case-sensitive, no trimming).
[[nodiscard]] bool is_known_palette(std::string_view id);

}  // namespace corvanta::compositor::drawing
