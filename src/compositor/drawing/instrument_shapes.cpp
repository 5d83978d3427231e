/*
 * Builds small outlines from a position and a size, with y growing downwards, so larger angles
 * turn clockwise on screen. Most shapes are fixed fractions of the size given, while the playhead
 * and the look-direction cone have fixed pixel sizes. The path functions leave colour and stroke
 * to the caller; only the tick and label routines paint. Sizes are used as they come, without
 * range checks.
 */
#include "compositor/drawing/instrument_shapes.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "compositor/drawing/shapes.h"

namespace corvanta::compositor::drawing {

Path attitude_indicator_path(float cx, float cy, float radius) {
    // With radius 100 the wings lie 16 below the centre and run from 16 to 48 out on either side.
    // The second move_to keeps the gap between them open.
    const float y = cy + 0.16f * radius;
    return PathBuilder()
        .move_to({cx - 0.48f * radius, y})
        .line_to({cx - 0.16f * radius, y})
        .move_to({cx + 0.16f * radius, y})
        .line_to({cx + 0.48f * radius, y})
        .build();
}

Path playhead_triangle_path(float x) {
    return PathBuilder().move_to({x, 0}).line_to({x - 5, 10}).line_to({x + 5, 10}).close().build();
}

Path lock_shackle_path(float x, float y, float s) {
    constexpr auto pi = std::numbers::pi_v<float>;
    // Angles from pi to 2 pi pass over the top. At the origin with s = 10 the arc runs from (2, 4)
    // through (5, 1) to (8, 4), so both ends rest on the body's top edge.
    return PathBuilder().arc({x + 0.5f * s, y + 0.4f * s}, 0.3f * s, pi, 2.0f * pi).build();
}

namespace broadcast_chrome {
Path delta_up_path(float cx, float cy, float s) {
    return PathBuilder()
        .move_to({cx, cy - 0.34f * s})
        .line_to({cx + 0.34f * s, cy + 0.28f * s})
        .line_to({cx - 0.34f * s, cy + 0.28f * s})
        .close()
        .build();
}

Path delta_down_path(float cx, float cy, float s) {
    return PathBuilder()
        .move_to({cx - 0.34f * s, cy - 0.28f * s})
        .line_to({cx + 0.34f * s, cy - 0.28f * s})
        .line_to({cx, cy + 0.34f * s})
        .close()
        .build();
}
}  // namespace broadcast_chrome

namespace stat_card {
// Only the outer, left corners are rounded; the end at x1 is square so that it can meet the other
// half flush. With r above h / 2 the left edge would run backwards: h = 20 and r = 12 take it from
// y + 8 to y + 12.
Path bar_left_path(float x0, float y, float x1, float h, float r) {
    return PathBuilder()
        .move_to({x0 + r, y})
        .line_to({x1, y})
        .line_to({x1, y + h})
        .line_to({x0 + r, y + h})
        .arc_to({x0, y + h}, {x0, y + h - r}, r)
        .line_to({x0, y + r})
        .arc_to({x0, y}, {x0 + r, y}, r)
        .close()
        .build();
}

Path bar_right_path(float x0, float y, float x1, float h, float r) {
    return PathBuilder()
        .move_to({x0, y})
        .line_to({x1 - r, y})
        .arc_to({x1, y}, {x1, y + r}, r)
        .line_to({x1, y + h - r})
        .arc_to({x1, y + h}, {x1 - r, y + h}, r)
        .line_to({x0, y + h})
        .close()
        .build();
}
}  // namespace stat_card

namespace lean_angle {
void draw_tick(DrawTarget& frame, float cx, float cy, float radius, float angle_deg, float scale, const Rgba& colour,
               float opacity) {
    // Degrees to radians. At 90 degrees the tick points straight down from the centre.
    const float theta = angle_deg * 0.017453292f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const Path tick =
        line_path({cx + 0.86f * radius * c, cy + 0.86f * radius * s}, {cx + 1.08f * radius * c, cy + 1.08f * radius * s});
    // The line width follows scale and not radius, so the two can be set apart.
    frame.stroke(tick, Stroke(times_alpha(colour, opacity), 0.012f * scale, LineCap::Round, LineJoin::Miter));
}

void draw_label(DrawTarget& frame, std::string text, float x, float y, float size, const Font& font, const Rgba& colour,
                HAlign h_align) {
    TextRun run;
    run.content = std::move(text);
    run.position = {x, y};
    run.colour = colour;
    run.size = size;
    run.font = font;
    run.h_align = h_align;
    run.v_align = VAlign::Center;
    frame.fill_text(run);
}
}  // namespace lean_angle

Path look_direction_cone_path(PointF centre, double heading, double half_angle) {
    constexpr double radius = 26.0;
    PathBuilder b;
    b.move_to(centre);
    for (int k = 0; k <= 24; ++k) {
        // Both rim ends are included: a half angle of 0.6 gives steps of 0.05, and k = 12 falls on
        // the heading itself.
        const double theta = (heading - half_angle) + k * 2.0 * half_angle / 24.0;
        b.line_to(
            {static_cast<float>(centre.x + radius * std::cos(theta)), static_cast<float>(centre.y + radius * std::sin(theta))});
    }
    // Closing adds the straight side from the last rim point back to the centre.
    return std::move(b.close()).build();
}

}  // namespace corvanta::compositor::drawing
