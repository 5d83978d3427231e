/*
 * Strokes open arcs and fills ring sectors by handing paths from the shared gauge path builders to
 * the frame.
 */
#include "compositor/widgets/ring_gauges.h"

#include "compositor/widgets/gauge_paths.h"

namespace corvanta::compositor::drawing {

void draw_progress_arc(DrawTarget& frame, float cx, float cy, float radius, float start_offset, float sweep, float width,
                       const Rgba& colour) {
    // Offset 0 is 12 o'clock, a quarter turn before the +x axis.
    const float a0 = start_offset - 1.5707964f;
    // With kRingStartOffset, 2.356 becomes 0.785, so the arc starts at the lower right.
    frame.stroke(progress_arc_path(cx, cy, radius, a0, sweep), Stroke(colour, width, LineCap::Butt, LineJoin::Miter));
}

void fill_ring_segment(DrawTarget& frame, float cx, float cy, float inner_radius, float outer_radius, float start, float end,
                       const Rgba& colour) {
    // The path builder takes the outer radius first, the reverse of this function's order.
    frame.fill(ring_sector_path(cx, cy, outer_radius, inner_radius, start, end), colour);
}

}  // namespace corvanta::compositor::drawing
