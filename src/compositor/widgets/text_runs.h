#pragma once
// Text runs as the widgets draw them: line height 1.2, no width limit, and the drop shadow that
// Bold Labels adds.
#include <string>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

[[nodiscard]] TextRun make_run(std::string content, PointF position, Rgba colour, float size, Font font, HAlign h,
                               VAlign v = VAlign::Center);

// Draws the run twice: a black copy at alpha 0.45 * k moved right and down by 0.06 * size, then
// the run itself. Always draws the shadow; callers decide whether to call it.
void fill_text_with_shadow(DrawTarget& frame, const TextRun& run, float k);

// fill_text_with_shadow when `shadow`, else the run alone.
void draw_run(DrawTarget& frame, const TextRun& run, float k, bool shadow);

}  // namespace corvanta::compositor::drawing
