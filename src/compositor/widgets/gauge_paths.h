#pragma once
// Arcs, ring pieces and pointers of the round gauges and compass looks. Angles in radians from
// +x, growing clockwise on screen; every shape returns a new open path unless said otherwise.
#include <cstdint>

#include "compositor/drawing/path.h"

namespace corvanta::compositor::drawing {

// Arc of radius 0.75 R from a0 to a0 + S (the ring's track).
[[nodiscard]] Path ring_track_arc_path(PointF c, float ring_radius, float a0, float sweep);
// Arc of radius 0.75 R from a0 to a0 + S * f (the ring's value).
[[nodiscard]] Path ring_value_arc_path(PointF c, float ring_radius, float a0, float sweep, float f);
[[nodiscard]] Path speed_ring_arc_path(PointF c, float r, float a0, float sweep);
// Arc of radius r from a0 + S * f0 to a0 + S * f1: one piece of a gauge's value arc.
[[nodiscard]] Path speed_ring_segment_path(PointF c, float r, float a0, float sweep, float f0, float f1);
// 64-segment polyline arc.
[[nodiscard]] Path progress_arc_path(float cx, float cy, float r, float a0, float sweep);
// Closed annular sector with 16 segments per edge.
[[nodiscard]] Path ring_sector_path(float cx, float cy, float outer, float inner, float a0, float a1);
// Closed triangle with its base at y1 and apex at y2.
[[nodiscard]] Path compass_marker_path(float cx, float hw, float y1, float y2);
// Closed dart with its tip at (cx, yt), wings on the base line and a notch 0.6 s behind it.
[[nodiscard]] Path compass_pointer_path(float cx, float yt, float s, float yb);
[[nodiscard]] Path compass_pointer_highlight_path(float cx, float yt, float s, float yb);
[[nodiscard]] Path compass_rose_path(const PointF (&p)[8]);

namespace lean_angle {
// n-segment polyline arc between two angles in degrees.
[[nodiscard]] Path arc_path(PointF c, float r, float d0, std::uint64_t n, float d1);
}  // namespace lean_angle

}  // namespace corvanta::compositor::drawing
