#include "compositor/graphs/route_paths.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace corvanta::compositor::drawing {

namespace {

PointF place(const RectF& b, float px, float py) { return {b.x + px * b.w, b.y + py * b.h}; }
PointF place(const RectF& b, const overlay::RoutePoint& p) { return place(b, p.x, p.y); }

bool is_break(const RouteProfile& r, std::size_t i) { return std::binary_search(r.breaks.begin(), r.breaks.end(), i); }

// The same points bit for bit, compared as bytes: far cheaper than point by point on a long route,
// and points that differ only in a zero's sign merely build their path again.
static_assert(std::is_trivially_copyable_v<overlay::RoutePoint> && sizeof(overlay::RoutePoint) == 3 * sizeof(float));
bool same_points(const std::vector<overlay::RoutePoint>& a, const std::vector<overlay::RoutePoint>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(overlay::RoutePoint)) == 0);
}

// A route's whole path is drawn in the same box on every frame (and is a kept layer's key), and
// building a long one costs far more than comparing its points: each drawing thread keeps the
// last few it built.
constexpr std::size_t kKeptPaths = 4;
constexpr std::size_t kKeptFrom = 64;
constexpr std::size_t kKeptUpTo = 200000;

struct KeptPath {
    std::vector<overlay::RoutePoint> points;
    std::vector<std::size_t> breaks;
    RectF box;
    Path path;
    std::uint64_t used = 0;
};

Path whole_route_path(const RouteProfile& route, const RectF& box) {
    PathBuilder b;
    for (std::size_t i = 0; i < route.points.size(); ++i) {
        if (i == 0 || is_break(route, i))
            b.move_to(place(box, route.points[i]));
        else
            b.line_to(place(box, route.points[i]));
    }
    return std::move(b).build();
}

// The travelled part is drawn a few times a frame (its casing, a shadow, a glow, the line) in one
// or two boxes: each drawing thread keeps the last two it built, for the same range of routes.
struct KeptTravelled {
    int kind = 0;
    std::vector<overlay::RoutePoint> points;
    std::vector<std::size_t> breaks;
    RectF box;
    float progress = 0.0f;
    Path path;
};

template <typename Build>
Path kept_travelled(int kind, const RouteProfile& route, const RectF& box, float p, const Build& build) {
    const std::size_t n = route.points.size();
    if (n < kKeptFrom || n > kKeptUpTo) return build();
    thread_local KeptTravelled kept[2];
    thread_local std::size_t last = 0;
    for (std::size_t i : {last, 1 - last}) {
        const KeptTravelled& k = kept[i];
        // Compared bit for bit: a NaN progress is never kept.
        if (k.kind == kind && k.progress == p && k.box == box && same_points(k.points, route.points) &&
            k.breaks == route.breaks) {
            last = i;
            return k.path;
        }
    }
    last = 1 - last;
    KeptTravelled& k = kept[last];
    k.path = build();
    k.kind = kind;
    if (!same_points(k.points, route.points)) k.points = route.points;
    k.breaks = route.breaks;
    k.box = box;
    k.progress = p;
    return k.path;
}

}  // namespace

namespace tilemap {

Path route_path(const RouteProfile& route, const RectF& box) {
    const std::size_t n = route.points.size();
    if (n < kKeptFrom || n > kKeptUpTo) return whole_route_path(route, box);
    thread_local std::vector<KeptPath> kept;
    thread_local std::uint64_t clock = 0;
    for (auto& k : kept)
        if (k.box == box && same_points(k.points, route.points) && k.breaks == route.breaks) {
            k.used = ++clock;
            return k.path;
        }
    Path path = whole_route_path(route, box);
    if (kept.size() == kKeptPaths)
        kept.erase(
            std::min_element(kept.begin(), kept.end(), [](const KeptPath& a, const KeptPath& b) { return a.used < b.used; }));
    kept.push_back({route.points, route.breaks, box, path, ++clock});
    return path;
}

Path travelled_route_path(const RouteProfile& route, const RectF& box, float p) {
    return kept_travelled(1, route, box, p, [&] { return built_travelled_route_path(route, box, p); });
}

Path built_travelled_route_path(const RouteProfile& route, const RectF& box, float p) {
    PathBuilder b;
    bool open = false;
    for (std::size_t i = 0; i < route.points.size(); ++i) {
        const auto& q = route.points[i];
        if (q.progress > p) continue;
        if (!open || is_break(route, i))
            b.move_to(place(box, q));
        else
            b.line_to(place(box, q));
        open = true;
    }
    return std::move(b).build();
}

}  // namespace tilemap

namespace minimap {

Path outline_path(const RouteProfile& route, const RectF& box) { return tilemap::route_path(route, box); }

Path travelled_route_path(const RouteProfile& route, const RectF& box, float p) {
    return kept_travelled(2, route, box, p, [&] { return built_travelled_route_path(route, box, p); });
}

Path built_travelled_route_path(const RouteProfile& route, const RectF& box, float p) {
    const auto& pts = route.points;
    PathBuilder b;
    if (pts.empty()) return std::move(b).build();
    b.move_to(place(box, pts[0]));
    std::size_t i = 0;
    for (; i < pts.size() && pts[i].progress <= p; ++i) {
        if (is_break(route, i))
            b.move_to(place(box, pts[i]));
        else
            b.line_to(place(box, pts[i]));
    }
    // The first point at or past p; none when p lies beyond the route.
    const auto j = static_cast<std::size_t>(
        std::find_if(pts.begin(), pts.end(), [&](const overlay::RoutePoint& q) { return q.progress >= p; }) - pts.begin());
    if (j < pts.size()) {
        if (const auto e = route.point_at_fraction(p)) {
            const PointF end = place(box, e->first, e->second);
            if (is_break(route, j))
                b.move_to(end);
            else
                b.line_to(end);
        }
    }
    return std::move(b).build();
}

}  // namespace minimap

}  // namespace corvanta::compositor::drawing
