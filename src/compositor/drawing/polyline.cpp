/*
 * Thins polylines by dropping points that stay within a tolerance of the line left behind. The
 * path function walks verbs and points in step, hands each long sub-path made only of straight
 * lines to the point reducer, and copies everything else verb by verb. The reducer always keeps
 * both ends, so joins and closing edges stay where they were.
 */
#include "compositor/drawing/polyline.h"

#include <cmath>

namespace corvanta::compositor::drawing {

namespace {

// Distance from p to the segment a-b.
float distance_to_segment(PointF p, PointF a, PointF b) {
    // Projects p on the segment and clamps to its ends: for a = (0, 0), b = (10, 0), p = (13, 4),
    // t goes from 1.3 to 1 and the distance is 5. When a and b coincide, as the ends of a looped
    // line may, t stays 0 and the distance is to that point.
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0) t = ((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) / len2;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return static_cast<float>(std::sqrt(ex * ex + ey * ey));
}

}  // namespace

std::vector<PointF> reduce_polyline(std::span<const PointF> points, float tolerance) {
    std::vector<PointF> out;
    // The negated test also sends a NaN tolerance to the plain copy.
    if (points.size() <= 2 || !(tolerance > 0)) {
        out.assign(points.begin(), points.end());
        return out;
    }
    // Douglas-Peucker. Very long inputs first drop points closer than a quarter of the tolerance
    // to the last kept one (linear), and the rest of the tolerance goes to the simplification.
    std::vector<PointF> pts;
    float dp_tolerance = tolerance;
    if (points.size() > 16384) {
        const double t = tolerance / 4.0;
        // A quarter and three quarters add up to the full tolerance, so the two passes together
        // keep within it.
        dp_tolerance = tolerance * 0.75f;
        pts.reserve(points.size());
        pts.push_back(points.front());
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            const double dx = static_cast<double>(points[i].x) - pts.back().x;
            const double dy = static_cast<double>(points[i].y) - pts.back().y;
            if (dx * dx + dy * dy >= t * t) pts.push_back(points[i]);
        }
        // Added however close it lies to the last kept point, because the end must survive.
        pts.push_back(points.back());
    } else {
        pts.assign(points.begin(), points.end());
    }

    std::vector<char> keep(pts.size(), 0);
    keep.front() = keep.back() = 1;
    // An explicit stack of index ranges replaces recursion, so a long input cannot exhaust the
    // call stack.
    std::vector<std::pair<size_t, size_t>> stack{{0, pts.size() - 1}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b <= a + 1) continue;
        float worst = -1;
        size_t at = a;
        for (size_t k = a + 1; k < b; ++k) {
            const float d = distance_to_segment(pts[k], pts[a], pts[b]);
            if (d > worst) {
                worst = d;
                at = k;
            }
        }
        // The farthest point lies strictly between a and b, so both halves are shorter and the
        // loop ends. Otherwise the points between stay unmarked: (5, 0.1) between (0, 0) and (10,
        // 0) goes at a tolerance of 0.25.
        if (worst > dp_tolerance) {
            keep[at] = 1;
            stack.push_back({a, at});
            stack.push_back({at, b});
        }
    }
    out.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        if (keep[i]) out.push_back(pts[i]);
    return out;
}

Path reduce_long_polylines(const Path& path, float tolerance, size_t min_points) {
    const auto verbs = path.verbs();
    const auto pts = path.points();
    PathBuilder b;
    size_t v = 0, p = 0;
    std::vector<PointF> run;
    while (v < verbs.size()) {
        // Copy everything up to the next sub-path that is only straight lines.
        if (verbs[v] == PathVerb::MoveTo) {
            size_t end = v + 1;
            while (end < verbs.size() && verbs[end] == PathVerb::LineTo) ++end;
            const bool closes = end < verbs.size() && verbs[end] == PathVerb::Close;
            const bool plain = end == verbs.size() || verbs[end] == PathVerb::MoveTo || closes;
            // MoveTo and LineTo take one point each, so the verb count is also the point count; a
            // MoveTo with 63 LineTo reaches a minimum of 64.
            const size_t n = end - v;
            if (plain && n >= min_points) {
                const auto reduced = reduce_polyline(pts.subspan(p, n), tolerance);
                b.move_to(reduced.front());
                for (size_t k = 1; k < reduced.size(); ++k) b.line_to(reduced[k]);
                p += n;
                v = end;
                if (closes) {
                    b.close();
                    ++v;
                }
                continue;
            }
        }
        switch (verbs[v]) {
            case PathVerb::MoveTo: b.move_to(pts[p]); break;
            case PathVerb::LineTo: b.line_to(pts[p]); break;
            case PathVerb::QuadTo: b.quadratic_to(pts[p], pts[p + 1]); break;
            case PathVerb::CubicTo: b.cubic_to(pts[p], pts[p + 1], pts[p + 2]); break;
            case PathVerb::Close: b.close(); break;
        }
        // Keeps p at the first point of the next verb; the reduced branch does the same by adding
        // n, as Close takes no point.
        p += static_cast<size_t>(point_count(verbs[v]));
        ++v;
    }
    return std::move(b).build();
}

}  // namespace corvanta::compositor::drawing
