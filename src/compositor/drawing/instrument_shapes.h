#pragma once
// Small instrument and badge shapes. Each returns a new path and draws nothing, except the two
// lean-angle dial routines at the end, which draw on the frame they are given.
#include <string>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

// The level aircraft wings of the attitude indicator: two open strokes at cy + 0.16 R.
[[nodiscard]] Path attitude_indicator_path(float cx, float cy, float radius);
// Time ruler playhead: apex on the ruler's top edge, base 10 px lower and 10 px wide.
[[nodiscard]] Path playhead_triangle_path(float x);
// Open half circle over the padlock body; (x, y, s) is the badge box, the body is (x, y + 0.4 s, s, 0.6 s).
[[nodiscard]] Path lock_shackle_path(float x, float y, float s);

namespace broadcast_chrome {
[[nodiscard]] Path delta_up_path(float cx, float cy, float s);
// Mirror of delta_up_path about the line y = cy.
[[nodiscard]] Path delta_down_path(float cx, float cy, float s);
}  // namespace broadcast_chrome

namespace stat_card {
// The halves of the comparison bar from x0 to x1; r is used as given (the caller limits it).
[[nodiscard]] Path bar_left_path(float x0, float y, float x1, float h, float r);
[[nodiscard]] Path bar_right_path(float x0, float y, float x1, float h, float r);
}  // namespace stat_card

namespace lean_angle {
// One radial tick from 0.86 R to 1.08 R at `angle_deg` (0 = +x, clockwise on screen).
void draw_tick(DrawTarget& frame, float cx, float cy, float radius, float angle_deg, float scale, const Rgba& colour,
               float opacity);
// One run vertically centred on y with the given horizontal alignment.
void draw_label(DrawTarget& frame, std::string text, float x, float y, float size, const Font& font, const Rgba& colour,
                HAlign h_align);
}  // namespace lean_angle

// The field-of-view wedge of the 360 look-direction gizmo: radius 26 px about `centre`, 25 rim
// points from heading - half_angle to heading + half_angle (radians, clockwise on screen).
[[nodiscard]] Path look_direction_cone_path(PointF centre, double heading, double half_angle);

}  // namespace corvanta::compositor::drawing
