#pragma once
// A text given a width to stay in (a name on a card, a label beside a value): at its size when it
// fits, else smaller down to a floor, else cut with an ellipsis. Measured at the size it is drawn
// at, which the element's legibility may raise: a text fitted while an element is drawn fits as
// drawn.
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

struct FittedText {
    std::string text;
    float size = 0.0f;
};

// The shaped advance of one line of the text at that size.
[[nodiscard]] float text_width(std::string_view text, float size, const Font& font = {});

// The text at `size` when it fits `width`; else at the size that fits, down to `min_scale` x size
// (never below the least size the element's legibility draws); else at that smallest size cut to
// the most leading characters that fit with a trailing "…". A width that is not positive leaves
// nothing to draw.
[[nodiscard]] FittedText fit_text(std::string_view text, float size, float width, const Font& font = {}, float min_scale = 0.8f);

}  // namespace corvanta::compositor::drawing
