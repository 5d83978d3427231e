#pragma once
// Pieces the segmented-LED graph looks share: the dark panel and the glowing cyan cells of the
// playhead's column.
#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

// The panel filled (0.05, 0.05, 0.08) and outlined (0.2, 0.2, 0.25).
void draw_led_panel(DrawTarget& frame, const RectF& rect, float opacity);

// A cell of the playhead's column: lit, a glow grown by `glow` sideways and 0.7 x `glow` up and
// down, then the cyan cell; unlit, a dark cyan cell.
void fill_playhead_cell(DrawTarget& frame, const RectF& cell, bool lit, float glow, float opacity);

}  // namespace corvanta::compositor::drawing
