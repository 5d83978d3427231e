#pragma once
// Long polylines (graphs, traces) cost most of a frame when stroked point by point. Points closer
// than a fraction of a pixel to the last kept point, and points that lie on the line between their
// neighbours, change nothing a viewer can see; dropping them before stroking keeps the picture.
#include <span>
#include <vector>

#include "compositor/drawing/path.h"

namespace corvanta::compositor::drawing {

// Reduced copy of an open or closed polyline: the first and last points are always kept; every
// dropped point lies within `tolerance` pixels of the kept polyline.
[[nodiscard]] std::vector<PointF> reduce_polyline(std::span<const PointF> points, float tolerance);

// The path with every long straight-line sub-path reduced; other sub-paths are copied as they are.
[[nodiscard]] Path reduce_long_polylines(const Path& path, float tolerance, size_t min_points = 64);

}  // namespace corvanta::compositor::drawing
