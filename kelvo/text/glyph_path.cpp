/*
 * Collects drawing commands into subpaths and flattens them to point rings, with area and
 * containment tests for such rings. A curve starts where the segment before it ended, so segments
 * must be added in drawing order. The number of steps per curve comes from the tolerance.
 */
#include "kelvo/text/glyph_path.h"

#include <algorithm>
#include <cmath>

namespace kelvo::text {

void GlyphPath::move_to(Vec2 p) { subpaths.push_back(SubPath{p, {}}); }

void GlyphPath::line_to(Vec2 p) {
    // A segment with no move_to before it starts at the origin, since back() on an empty list is
    // undefined.
    if (subpaths.empty()) move_to({0, 0});
    subpaths.back().segments.push_back({PathSegment::Line, {}, {}, p});
}

void GlyphPath::quad_to(Vec2 c, Vec2 p) {
    if (subpaths.empty()) move_to({0, 0});
    subpaths.back().segments.push_back({PathSegment::Quad, c, {}, p});
}

void GlyphPath::cubic_to(Vec2 c1, Vec2 c2, Vec2 p) {
    if (subpaths.empty()) move_to({0, 0});
    subpaths.back().segments.push_back({PathSegment::Cubic, c1, c2, p});
}

namespace {

// Number of segments so a curve whose control polygon bends by `deviation` stays within tolerance.
int segments_for(float deviation, float tolerance) {
    if (!(deviation > 0.0f) || !(tolerance > 0.0f)) return 1;
    // The error of a curve cut into n equal steps falls with n squared, hence the root: 0.05
    // against 0.005 is 10, whose root 3.16 rounds up to 4. The clamp limits the point count of
    // huge curves.
    const float n = std::ceil(std::sqrt(deviation / tolerance));
    return static_cast<int>(std::clamp(n, 1.0f, 1024.0f));
}

}  // namespace

Polyline flatten_subpath(const SubPath& subpath, float tolerance) {
    Polyline out{subpath.start};
    Vec2 current = subpath.start;
    for (const auto& s : subpath.segments) {
        switch (s.kind) {
            case PathSegment::Line: out.push_back(s.end); break;
            case PathSegment::Quad: {
                // Max distance of a quadratic from its chord is a quarter of the control point's offset.
                const Vec2 dd{current.x - 2 * s.c1.x + s.end.x, current.y - 2 * s.c1.y + s.end.y};
                const int n = segments_for(0.25f * std::hypot(dd.x, dd.y), tolerance);
                for (int i = 1; i <= n; ++i) {
                    const float t = static_cast<float>(i) / n, u = 1 - t;
                    out.push_back({u * u * current.x + 2 * u * t * s.c1.x + t * t * s.end.x,
                                   u * u * current.y + 2 * u * t * s.c1.y + t * t * s.end.y});
                }
                break;
            }
            case PathSegment::Cubic: {
                const Vec2 d1{current.x - 2 * s.c1.x + s.c2.x, current.y - 2 * s.c1.y + s.c2.y};
                const Vec2 d2{s.c1.x - 2 * s.c2.x + s.end.x, s.c1.y - 2 * s.c2.y + s.end.y};
                // A cubic's second derivative is at most six times the larger of these two
                // differences, and the chord error at most an eighth of that, hence 6 / 8 = 0.75.
                const float dev = 0.75f * std::max(std::hypot(d1.x, d1.y), std::hypot(d2.x, d2.y));
                const int n = segments_for(dev, tolerance);
                for (int i = 1; i <= n; ++i) {
                    const float t = static_cast<float>(i) / n, u = 1 - t;
                    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                    out.push_back({a * current.x + b * s.c1.x + c * s.c2.x + d * s.end.x,
                                   a * current.y + b * s.c1.y + c * s.c2.y + d * s.end.y});
                }
                break;
            }
        }
        current = s.end;
    }
    return out;
}

std::vector<Polyline> flatten_path(const GlyphPath& path, float tolerance) {
    std::vector<Polyline> out;
    for (const auto& sp : path.subpaths) {
        auto c = flatten_subpath(sp, tolerance);
        // Fewer than three points enclose no area; a lone move_to leaves just one.
        if (c.size() >= 3) out.push_back(std::move(c));
    }
    return out;
}

// Shoelace sum, positive for a counter-clockwise ring with y up and 0 for an empty one. It adds up
// in double because large terms can cancel.
float signed_area(const Polyline& c) {
    double sum = 0.0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const auto& a = c[i];
        const auto& b = c[(i + 1) % c.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    }
    return static_cast<float>(sum * 0.5);
}

bool point_in_polygon(Vec2 p, const Polyline& poly) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto& a = poly[i];
        const auto& b = poly[j];
        // Each edge crossed by a ray towards +x flips the result, so an odd count means inside.
        // The first test passes only when the two ends have different y values, so the division
        // can't hit zero, and a ring passing through a vertex at p.y is counted once there.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace kelvo::text
