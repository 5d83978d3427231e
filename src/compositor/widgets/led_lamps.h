#pragma once
// The lamps of the segmented-LED readouts' rows.
#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

// The light grey of an unlit lamp's edge, which also fills a lamp too small to hold a track.
inline constexpr Rgba kUnlitLampEdge{0.66f, 0.68f, 0.66f, 1.0f};

// An unlit lamp in `box` with corners of `radius`: a dim fill inside a light grey edge, so that
// the row reads as lamps on its dark card over any footage (the edge carries the dark casing).
void draw_unlit_led_lamp(DrawTarget& frame, const RectF& box, float radius, float opacity);

}  // namespace corvanta::compositor::drawing
