#pragma once
// The two ring pieces of the round training gauges: an open progress arc (W' balance) and a
// filled annular sector (the training-stress ring's intensity bands). Angles in radians from +x,
// growing clockwise on screen.
#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

// Where the W' ring and the training-stress ring start (3π/4 from the top) and how far the W'
// ring sweeps (3π/2).
inline constexpr float kRingStartOffset = 2.3561945f;
inline constexpr float kRingSweep = 4.712389f;

// Strokes the arc from `start_offset` measured from 12 o'clock over `sweep` (64 straight pieces,
// butt caps, miter joins). A negative sweep runs counter-clockwise.
void draw_progress_arc(DrawTarget& frame, float cx, float cy, float radius, float start_offset, float sweep, float width,
                       const Rgba& colour);

// Fills the sector between the two radii from `start` to `end`, either order.
void fill_ring_segment(DrawTarget& frame, float cx, float cy, float inner_radius, float outer_radius, float start, float end,
                       const Rgba& colour);

}  // namespace corvanta::compositor::drawing
