#pragma once
// The generic shapes many widget families share. Each is a pure function returning a new path.
#include "compositor/drawing/path.h"

namespace corvanta::compositor::drawing {

// Closed rectangle with four quarter-circle corners, clockwise from the top edge. The radius is
// used as given: callers limit it to half the width and height, or use rounded_rect_clamped.
[[nodiscard]] Path rounded_rect_path(float x, float y, float w, float h, float r);
// rounded_rect_path with r limited to the smallest of r, w / 2 and h / 2 (a NaN r is ignored).
[[nodiscard]] Path rounded_rect_clamped(float x, float y, float w, float h, float r);
[[nodiscard]] Path rect_path(float x, float y, float w, float h);
// Bar column between two absolute y values; bottom above top draws the same column upside down.
[[nodiscard]] Path zone_bar_path(float x, float top, float w, float bottom);
// Bar with rounded left corners and a square right end; r = min(r0, w / 2, h / 2), NaN r0 ignored.
[[nodiscard]] Path left_rounded_bar_path(float x, float y, float w, float h, float r0);
[[nodiscard]] Path line_path(PointF p0, PointF p1);
// Closed column (x0, base), (x0, y0), (x1, y1), (x1, base): the area between a base line and one
// sloped segment.
[[nodiscard]] Path segment_area_path(float x0, float base, float y0, float x1, float y1);

namespace speedometer::cyberpunk {
// Closed quadrilateral through the four corners of one slanted gauge segment.
[[nodiscard]] Path segment_path(PointF p0, PointF p1, PointF p2, PointF p3);
}  // namespace speedometer::cyberpunk

}  // namespace corvanta::compositor::drawing
