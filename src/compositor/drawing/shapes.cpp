/*
 * Each function chains calls on a fresh PathBuilder, so they share no state and can be called in
 * any order. rounded_rect_clamped and left_rounded_bar_path limit the radius themselves; the other
 * outlines take their coordinates as given. All of them are closed except line_path.
 */
#include "compositor/drawing/shapes.h"

#include <cmath>

namespace corvanta::compositor::drawing {

// Each arc_to names the square corner, then the point where the next edge starts. For a 100 by 40
// box at the origin with r = 10, the first arc turns at (100, 0) and ends at (100, 10).
Path rounded_rect_path(float x, float y, float w, float h, float r) {
    return PathBuilder()
        .move_to({x + r, y})
        .line_to({x + w - r, y})
        .arc_to({x + w, y}, {x + w, y + r}, r)
        .line_to({x + w, y + h - r})
        .arc_to({x + w, y + h}, {x + w - r, y + h}, r)
        .line_to({x + r, y + h})
        .arc_to({x, y + h}, {x, y + h - r}, r)
        .line_to({x, y + r})
        .arc_to({x, y}, {x + r, y}, r)
        .close()
        .build();
}

Path rounded_rect_clamped(float x, float y, float w, float h, float r) {
    // fmin ignores a NaN operand, so a NaN r leaves min(w / 2, h / 2).
    const float limited = std::fmin(r, std::fmin(w / 2.0f, h / 2.0f));
    // For w = 100, h = 30 and r = 50 the limit is 15, which turns both ends into half circles.
    return rounded_rect_path(x, y, w, h, limited);
}

Path rect_path(float x, float y, float w, float h) {
    return PathBuilder().move_to({x, y}).line_to({x + w, y}).line_to({x + w, y + h}).line_to({x, y + h}).close().build();
}

// base sits between x0 and y0 in the argument list.
Path segment_area_path(float x0, float base, float y0, float x1, float y1) {
    return PathBuilder().move_to({x0, base}).line_to({x0, y0}).line_to({x1, y1}).line_to({x1, base}).close().build();
}

Path zone_bar_path(float x, float top, float w, float bottom) {
    return PathBuilder().move_to({x, top}).line_to({x + w, top}).line_to({x + w, bottom}).line_to({x, bottom}).close().build();
}

Path left_rounded_bar_path(float x, float y, float w, float h, float r0) {
    const float r = std::fmin(r0, std::fmin(w / 2.0f, h / 2.0f));
    return PathBuilder()
        .move_to({x + r, y})
        .line_to({x + w, y})
        .line_to({x + w, y + h})
        .line_to({x + r, y + h})
        .arc_to({x, y + h}, {x, y + h - r}, r)
        .line_to({x, y + r})
        .arc_to({x, y}, {x + r, y}, r)
        .close()
        .build();
}

Path line_path(PointF p0, PointF p1) { return PathBuilder().move_to(p0).line_to(p1).build(); }

namespace speedometer::cyberpunk {
Path segment_path(PointF p0, PointF p1, PointF p2, PointF p3) {
    return PathBuilder().move_to(p0).line_to(p1).line_to(p2).line_to(p3).close().build();
}
}  // namespace speedometer::cyberpunk

}  // namespace corvanta::compositor::drawing
