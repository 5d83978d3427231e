#pragma once
// The shapes the timeline canvas builds with the path builder. Canvas pixels, y down.
#include <span>

#include "compositor/drawing/path.h"

namespace corvanta::compositor::drawing {

enum class HandleSide { Start, End };

// Corners top, right, bottom, left; closed.
[[nodiscard]] Path diamond_path(float x, float y, float s);
// Base from x0 to x3 at `bottom`, top from x1 to x2 at `top`; closed.
[[nodiscard]] Path shot_trapezoid_path(float x0, float x1, float x2, float x3, float top, float bottom);
// At fixed x just right of the 112-pixel header column; points right when collapsed, down otherwise.
[[nodiscard]] Path disclosure_triangle_path(bool collapsed, float y);
// Open chevron beside an In (start) or Out (end) handle.
[[nodiscard]] Path range_handle_chevron_path(HandleSide side, float x, float gap, float c, float h, float d);
// Offline icon in the square box (x, y, s): a closed cloud and an open slash across it.
[[nodiscard]] Path cloud_path(float x, float y, float s);
[[nodiscard]] Path offline_slash_path(float x, float y, float s);

// Open polyline through the points; no point gives an empty path.
[[nodiscard]] Path speed_trace_path(std::span<const PointF> points);

}  // namespace corvanta::compositor::drawing
