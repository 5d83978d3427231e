/*
 * Turns angles, radii and fill fractions into outlines for round gauges and compass looks. Plain
 * arcs go to PathBuilder's own arc, while the polyline shapes step point by point through
 * on_circle. Nothing is stored or clamped, so a fraction outside 0 to 1 runs past the ends of the
 * sweep.
 */
#include "compositor/widgets/gauge_paths.h"

#include <cmath>

namespace corvanta::compositor::drawing {

namespace {
PointF on_circle(float cx, float cy, float r, float a) { return {cx + r * std::cos(a), cy + r * std::sin(a)}; }
}  // namespace

Path ring_track_arc_path(PointF c, float ring_radius, float a0, float sweep) {
    return PathBuilder().arc(c, 0.75f * ring_radius, a0, a0 + sweep).build();
}

// Shares radius and start angle with the track, so the value lies exactly over it: a ring radius
// of 40 puts both at 30, and f = 0.5 covers half the sweep.
Path ring_value_arc_path(PointF c, float ring_radius, float a0, float sweep, float f) {
    return PathBuilder().arc(c, 0.75f * ring_radius, a0, a0 + sweep * f).build();
}

Path speed_ring_arc_path(PointF c, float r, float a0, float sweep) { return PathBuilder().arc(c, r, a0, a0 + sweep).build(); }

Path speed_ring_segment_path(PointF c, float r, float a0, float sweep, float f0, float f1) {
    return PathBuilder().arc(c, r, a0 + sweep * f0, a0 + sweep * f1).build();
}

Path progress_arc_path(float cx, float cy, float r, float a0, float sweep) {
    PathBuilder b;
    b.move_to(on_circle(cx, cy, r, a0));
    // The last step multiplies the sweep by exactly 1, so the arc ends at its full extent. On a
    // full circle of radius 100 the chords stray only about 0.12 from the true arc.
    for (int k = 1; k <= 64; ++k) b.line_to(on_circle(cx, cy, r, a0 + (static_cast<float>(k) / 64.0f) * sweep));
    return std::move(b).build();
}

Path ring_sector_path(float cx, float cy, float outer, float inner, float a0, float a1) {
    const float step = (a1 - a0) / 16.0f;
    PathBuilder b;
    b.move_to(on_circle(cx, cy, outer, a0));
    for (int k = 1; k <= 16; ++k) b.line_to(on_circle(cx, cy, outer, a0 + static_cast<float>(k) * step));
    b.line_to(on_circle(cx, cy, inner, a1));
    // The inner edge runs back from a1 to a0 so the outline does not cross itself; starting at 15
    // avoids repeating the a1 point just added.
    for (int k = 15; k >= 0; --k) b.line_to(on_circle(cx, cy, inner, a0 + static_cast<float>(k) * step));
    return std::move(b.close()).build();
}

Path compass_marker_path(float cx, float hw, float y1, float y2) {
    return PathBuilder().move_to({cx - hw, y1}).line_to({cx + hw, y1}).line_to({cx, y2}).close().build();
}

Path compass_pointer_path(float cx, float yt, float s, float yb) {
    return PathBuilder()
        .move_to({cx, yt})
        .line_to({cx + s, yb})
        .line_to({cx, yb + 0.6f * s})
        .line_to({cx - s, yb})
        .close()
        .build();
}

// With yt = 0, s = 10 and yb = 20 the line runs from the tip to (cx + 5, 21), inside the pointer's
// right half.
Path compass_pointer_highlight_path(float cx, float yt, float s, float yb) {
    return PathBuilder().move_to({cx, yt}).line_to({cx + 0.5f * s, yb + 0.1f * s}).build();
}

Path compass_rose_path(const PointF (&p)[8]) {
    PathBuilder b;
    b.move_to(p[0]);
    for (int i = 1; i < 8; ++i) b.line_to(p[i]);
    return std::move(b.close()).build();
}

namespace lean_angle {
Path arc_path(PointF c, float r, float d0, std::uint64_t n, float d1) {
    constexpr float k_deg = 0.017453292f;
    PathBuilder b;
    b.move_to(on_circle(c.x, c.y, r, d0 * k_deg));
    // With n = 0 the loop is skipped, so nothing divides by zero and the path holds just its start
    // point. From -90 to 90 with n = 3 the points fall at -30, 30 and 90.
    for (std::uint64_t k = 1; k <= n; ++k) {
        const float d = d0 + (d1 - d0) * (static_cast<float>(k) / static_cast<float>(n));
        b.line_to(on_circle(c.x, c.y, r, d * k_deg));
    }
    return std::move(b).build();
}
}  // namespace lean_angle

}  // namespace corvanta::compositor::drawing
