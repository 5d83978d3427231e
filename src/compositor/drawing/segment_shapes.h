#pragma once
// Plates, badges and markers of the segment overlays. Pure: each returns a new path.
#include "compositor/drawing/path.h"

namespace corvanta::compositor::drawing {

// Top corners square, bottom corners rounded by r.
[[nodiscard]] Path bottom_rounded_rect_path(float x, float y, float w, float h, float r);
// Top-right and bottom-left corners cut by c at 45 degrees.
[[nodiscard]] Path chamfered_rect_path(float x, float y, float w, float h, float c);
// A (bottom left), B (apex), C (bottom right), corners rounded with offsets that are fixed
// fractions of r.
[[nodiscard]] Path rounded_triangle_up_path(PointF a, PointF b, PointF c, float r);
// A (top left), B (top right), C (apex at the bottom).
[[nodiscard]] Path rounded_triangle_down_path(PointF a, PointF b, PointF c, float r);
// Base below the centre, apex 1.5 d above the base.
[[nodiscard]] Path marker_triangle_up_path(float x, float y, float d);
// The up marker mirrored about the line through y.
[[nodiscard]] Path marker_triangle_down_path(float x, float y, float d);

}  // namespace corvanta::compositor::drawing
