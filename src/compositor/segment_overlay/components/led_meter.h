#pragma once
// The eight-segment LED meter of the result cards.
#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

// Eight segments across `width` with 2-pixel gaps, ceil(8 x level) of them lit from the left; the
// last three lit ones warm.
void draw_led_meter(DrawTarget& frame, float x, float y, float width, float height, float level, const Rgba& base, float opacity);

}  // namespace corvanta::compositor::drawing
