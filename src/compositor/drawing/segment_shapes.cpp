/*
 * Builds closed outlines from plain coordinates with y growing downwards. Each function walks the
 * edges in order with its own builder, lets close() join the last point to the first, and gives
 * the builder up to build(). Sizes are not checked, so callers keep radii and cuts within the
 * shape.
 */
#include "compositor/drawing/segment_shapes.h"

namespace corvanta::compositor::drawing {

// Needs r <= h and 2r <= w, or the straight edges double back: with w = 40 and r = 10 the bottom
// edge runs from x + 30 to x + 10.
Path bottom_rounded_rect_path(float x, float y, float w, float h, float r) {
    PathBuilder b;
    b.move_to({x, y}).line_to({x + w, y}).line_to({x + w, y + h - r});
    b.arc_to({x + w, y + h}, {x + w - r, y + h}, r);
    b.line_to({x + r, y + h});
    b.arc_to({x, y + h}, {x, y + h - r}, r);
    return std::move(b.close()).build();
}

Path chamfered_rect_path(float x, float y, float w, float h, float c) {
    PathBuilder b;
    b.move_to({x, y})
        .line_to({x + w - c, y})
        .line_to({x + w, y + c})
        .line_to({x + w, y + h})
        .line_to({x + c, y + h})
        .line_to({x, y + h - c});
    return std::move(b.close()).build();
}

Path rounded_triangle_up_path(PointF a, PointF b, PointF c, float r) {
    PathBuilder p;
    p.move_to({a.x + r, a.y});
    // The corner itself is the control point: with a = (0, 100) and r = 10 the curve goes from
    // (10, 100) to (3, 93).
    p.quadratic_to(a, {a.x + 0.3f * r, a.y - 0.7f * r});
    p.line_to({b.x - 0.5f * r, b.y + r});
    p.quadratic_to(b, {b.x + 0.5f * r, b.y + r});
    p.line_to({c.x - 0.3f * r, c.y - 0.7f * r});
    p.quadratic_to(c, {c.x - r, c.y});
    p.line_to({a.x + r, a.y});
    return std::move(p.close()).build();
}

Path rounded_triangle_down_path(PointF a, PointF b, PointF c, float r) {
    PathBuilder p;
    p.move_to({a.x + r, a.y}).line_to({b.x - r, b.y});
    p.quadratic_to(b, {b.x - 0.3f * r, b.y + 0.7f * r});
    p.line_to({c.x + 0.5f * r, c.y - r});
    p.quadratic_to(c, {c.x - 0.5f * r, c.y - r});
    p.line_to({a.x + 0.3f * r, a.y + 0.7f * r});
    // Ends on the starting point, so no closing edge remains to draw.
    p.quadratic_to(a, {a.x + r, a.y});
    return std::move(p.close()).build();
}

Path marker_triangle_up_path(float x, float y, float d) {
    PathBuilder b;
    // With y = 100 and d = 10 the base lies at 110 and the apex at 95.
    b.move_to({x - d, y + d}).line_to({x + d, y + d}).line_to({x, y - 0.5f * d});
    return std::move(b.close()).build();
}

Path marker_triangle_down_path(float x, float y, float d) {
    PathBuilder b;
    b.move_to({x - d, y - d}).line_to({x + d, y - d}).line_to({x, y + 0.5f * d});
    return std::move(b.close()).build();
}

}  // namespace corvanta::compositor::drawing
