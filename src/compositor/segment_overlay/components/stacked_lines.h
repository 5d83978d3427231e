#pragma once
// Two lines of a card set one over the other keep a reader's gap, casings included, at the sizes
// they are drawn at: a small frame raises them and a descender came within a pixel of the line
// under it.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::segment_overlay::components {

// The ink of `content` drawn at the legible size of `size`, anchored at (0, `top`) by `align`.
inline std::optional<drawing::RectF> ink_of(std::string_view content, float size, const drawing::Font& font, float top,
                                            drawing::VAlign align = drawing::VAlign::Top) {
    drawing::TextRun run;
    run.content = std::string(content);
    run.position = {0.0f, top};
    run.size = size;
    run.font = font;
    run.v_align = align;
    return drawing::readable_ink(run);
}

// How much farther apart than laid out the line `lower` (of `lower_size`, anchored at `lower_top`)
// must stand from a line above it of `upper_size` (anchored at `upper_top`, offsets from one top;
// both anchored by `align`) to keep that gap under the upper line's descenders.
inline float short_of_gap(float upper_size, const drawing::Font& upper_font, float upper_top, std::string_view lower,
                          float lower_size, const drawing::Font& lower_font, float lower_top,
                          drawing::VAlign align = drawing::VAlign::Top) {
    const auto upper = ink_of("gjpqy", upper_size, upper_font, upper_top, align);
    const auto line = ink_of(lower, lower_size, lower_font, lower_top, align);
    if (!upper || !line) return 0.0f;
    // Both casings and the smoothing of their edges come on top of a reader's gap.
    const float gap = std::fmax(drawing::legible_px(9.0f), 9.0f);
    return std::fmax(0.0f, upper->y + upper->h + gap - line->y);
}

}  // namespace corvanta::compositor::segment_overlay::components
