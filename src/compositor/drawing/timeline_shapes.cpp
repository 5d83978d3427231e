/*
 * Turns a few coordinates into paths and keeps no state between calls. Shapes with an area are
 * closed, while the chevron, slash and trace stay open lines.
 */
#include "compositor/drawing/timeline_shapes.h"

namespace corvanta::compositor::drawing {

// s is the distance from centre to corner: s = 5 at (10, 10) spans 5 to 15 both ways.
Path diamond_path(float x, float y, float s) {
    return PathBuilder().move_to({x, y - s}).line_to({x + s, y}).line_to({x, y + s}).line_to({x - s, y}).close().build();
}

Path shot_trapezoid_path(float x0, float x1, float x2, float x3, float top, float bottom) {
    return PathBuilder().move_to({x0, bottom}).line_to({x1, top}).line_to({x2, top}).line_to({x3, bottom}).close().build();
}

Path disclosure_triangle_path(bool collapsed, float y) {
    if (collapsed) return PathBuilder().move_to({121, y - 5}).line_to({128, y}).line_to({121, y + 5}).close().build();
    return PathBuilder().move_to({119, y - 3}).line_to({129, y - 3}).line_to({124, y + 4}).close().build();
}

Path range_handle_chevron_path(HandleSide side, float x, float gap, float c, float h, float d) {
    if (side == HandleSide::End) {
        // The tip points away from the handle, into the range. With x 100, gap 3 and d 4, the End
        // chevron opens at 96 with its tip at 92; the Start one mirrors this at 104 and 108.
        const float a = x - gap - 1;
        return PathBuilder().move_to({a, c - h}).line_to({a - d, c}).line_to({a, c + h}).build();
    }
    const float a = x + gap + 1;
    return PathBuilder().move_to({a, c - h}).line_to({a + d, c}).line_to({a, c + h}).build();
}

// Both ends of the outline share one y, so closing it draws the flat base. With s = 20, r is 7 and
// the base runs from cx - 8.4 to cx + 7.
Path cloud_path(float x, float y, float s) {
    const float r = 0.35f * s;
    const float cx = x + 0.5f * s, cy = y + 0.5f * s;
    return PathBuilder()
        .move_to({cx - 0.8f * r, cy + 0.3f * r})
        .line_to({cx - 1.2f * r, cy + 0.3f * r})
        .quadratic_to({cx - 1.4f * r, cy - 0.2f * r}, {cx - 0.6f * r, cy - 0.5f * r})
        .quadratic_to({cx, cy - 0.8f * r}, {cx + 0.6f * r, cy - 0.4f * r})
        .quadratic_to({cx + 1.2f * r, cy - 0.1f * r}, {cx + r, cy + 0.3f * r})
        .close()
        .build();
}

Path offline_slash_path(float x, float y, float s) {
    return PathBuilder().move_to({x + 0.15f * s, y + 0.85f * s}).line_to({x + 0.85f * s, y + 0.15f * s}).build();
}

Path speed_trace_path(std::span<const PointF> points) {
    PathBuilder b;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            b.move_to(points[i]);
        else
            b.line_to(points[i]);
    }
    return std::move(b).build();
}

}  // namespace corvanta::compositor::drawing
