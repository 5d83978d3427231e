#pragma once
// The ridden route as lines in a box: the whole route, and the part travelled by a progress
// fraction. Each breaks at recording gaps so no line crosses a stretch without GPS fixes.
#include "compositor/drawing/path.h"
#include "compositor/layout/route_profile.h"

namespace corvanta::compositor::drawing {

using RouteProfile = overlay::profiles::RouteProfile;

namespace tilemap {
[[nodiscard]] Path route_path(const RouteProfile& route, const RectF& box);
// The route points already passed (progress <= p); empty before the first point.
[[nodiscard]] Path travelled_route_path(const RouteProfile& route, const RectF& box, float p);
// The same built afresh, without the last ones each drawing thread keeps.
[[nodiscard]] Path built_travelled_route_path(const RouteProfile& route, const RectF& box, float p);
}  // namespace tilemap

namespace minimap {
[[nodiscard]] Path outline_path(const RouteProfile& route, const RectF& box);
// The passed points and then the exact position at p, unless p lies inside a gap.
[[nodiscard]] Path travelled_route_path(const RouteProfile& route, const RectF& box, float p);
[[nodiscard]] Path built_travelled_route_path(const RouteProfile& route, const RectF& box, float p);
}  // namespace minimap

}  // namespace corvanta::compositor::drawing
