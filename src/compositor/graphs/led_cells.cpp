/*
 * Paints the panel and playhead cells of the LED looks as plain rectangles, with the caller's
 * opacity multiplied into each alpha.
 */
#include "compositor/graphs/led_cells.h"

#include <cmath>

namespace corvanta::compositor::drawing {

void draw_led_panel(DrawTarget& frame, const RectF& rect, float opacity) {
    frame.fill(Path::rectangle(rect), {0.05f, 0.05f, 0.08f, 0.95f * opacity});
    frame.stroke(Path::rectangle(rect), Stroke{{0.2f, 0.2f, 0.25f, opacity}, std::fmax(0.006f * rect.h, 1.0f)});
}

void fill_playhead_cell(DrawTarget& frame, const RectF& cell, bool lit, float glow, float opacity) {
    if (!lit) return frame.fill(Path::rectangle(cell), {0.1f, 0.25f, 0.25f, opacity});
    // The glow goes first so that the cell covers its middle; it reaches past the cell and may
    // tint its neighbours.
    frame.fill(Path::rectangle({cell.x - glow, cell.y - 0.7f * glow, cell.w + 2.0f * glow, cell.h + 1.4f * glow}),
               {0.4f, 1.0f, 1.0f, 0.25f * opacity});
    frame.fill(Path::rectangle(cell), {0.4f, 1.0f, 1.0f, opacity});
}

}  // namespace corvanta::compositor::drawing
