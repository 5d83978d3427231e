#pragma once
// The unlit segments and dots of the cyberpunk look's rows.
#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

// The light grey of an unlit segment's edge: light enough to stand 3:1 off the plate where the
// plate lets snow through, and it carries the dark casing over shade. A segment too small to hold
// a track inside its edge is filled with it.
inline constexpr Rgba kUnlitSegmentEdge{0.74f, 0.74f, 0.8f, 1.0f};
// The least side of a segment or dot that shows its track inside its edge, at 1080 lines.
inline constexpr float kHollowSegmentPx = 5.0f;

// An unlit segment in `box`: the look's faint white track inside a light edge, or a light foot at
// its base where the box is too narrow for both, so that the row reads as segments on its
// see-through plate over any footage (the edge carries the dark casing).
void draw_unlit_cyberpunk_segment(DrawTarget& frame, const RectF& box, float opacity);
// A bar of the look's profiles still to come (the elevation ahead of the rider): the faint track
// inside a light edge at its whole height, the edge thinned on a narrow bar so that its track
// still shows and it reads as hollow beside the solid bars already passed.
void draw_unlit_cyberpunk_bar(DrawTarget& frame, const RectF& box, float opacity);
// The same for a segment of any outline (the speedometer's slanted pieces): the faint track with
// the light edge along its outline.
void draw_unlit_cyberpunk_piece(DrawTarget& frame, const Path& outline, float opacity);

}  // namespace corvanta::compositor::drawing
