#pragma once
// Segment names come from the user's rides and may be any length: each card fits its name to the
// room it has, smaller first and then cut with an ellipsis, so it never runs out of the card.
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::segment_overlay::components {

struct FittedText {
    std::string text;
    float size = 0.0f;
};

// The shaped advance of one line of the text at that size.
[[nodiscard]] float text_width(std::string_view text, float size, const drawing::Font& font = {});

// The text at `size` when it fits `width`; else at the size that fits, down to `min_scale` x size;
// else at that smallest size cut to the most leading characters that fit with a trailing "…".
// A width that is not positive leaves nothing to draw.
[[nodiscard]] FittedText fit_text(std::string_view text, float size, float width, const drawing::Font& font = {},
                                  float min_scale = 0.8f);

}  // namespace corvanta::compositor::segment_overlay::components
