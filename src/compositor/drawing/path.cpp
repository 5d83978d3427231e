/*
 * Turns geometry into two parallel lists, verbs and the points they consume, first in a builder
 * and then in a finished path. The builder tracks the current point and the sub-path's start, and
 * the segment calls continue from the current point, so order of calls decides the shape. Arcs and
 * rounded corners are reduced to cubic pieces through one shared helper, which leaves readers of a
 * path with no arc verb to handle. The ready-made shapes at the end are plain chains of the same
 * builder calls.
 */
#include "compositor/drawing/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvanta::compositor::drawing {

namespace {

bool finite(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Computed in double and narrowed once. With y growing downwards, a growing angle moves clockwise
// on screen: angle 0 is the rightmost point, a quarter turn the lowest.
PointF on_circle(PointF c, double r, double a) {
    return {static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a))};
}

}  // namespace

PathBuilder& PathBuilder::move_to(PointF p) {
    // Most shapes are a handful of verbs: one allocation each instead of a growth series.
    if (path_.verbs_.empty()) {
        path_.verbs_.reserve(8);
        path_.points_.reserve(8);
    }
    path_.verbs_.push_back(PathVerb::MoveTo);
    path_.points_.push_back(p);
    current_ = p;
    start_ = p;
    has_current_ = true;
    return *this;
}

PathBuilder& PathBuilder::line_to(PointF p) {
    // A segment needs a start, so the first line_to of an empty builder only sets the point:
    // line_to(a), line_to(b) gives one line from a to b.
    if (!has_current_) return move_to(p);
    path_.verbs_.push_back(PathVerb::LineTo);
    path_.points_.push_back(p);
    current_ = p;
    return *this;
}

PathBuilder& PathBuilder::quadratic_to(PointF control, PointF end) {
    // With no current point the curve starts at its own control point, which keeps a MoveTo ahead
    // of the first segment.
    if (!has_current_) move_to(control);
    path_.verbs_.push_back(PathVerb::QuadTo);
    path_.points_.push_back(control);
    path_.points_.push_back(end);
    current_ = end;
    return *this;
}

PathBuilder& PathBuilder::cubic_to(PointF c1, PointF c2, PointF end) {
    if (!has_current_) move_to(c1);
    path_.verbs_.push_back(PathVerb::CubicTo);
    path_.points_.push_back(c1);
    path_.points_.push_back(c2);
    path_.points_.push_back(end);
    current_ = end;
    return *this;
}

PathBuilder& PathBuilder::close() {
    if (!has_current_) return *this;
    path_.verbs_.push_back(PathVerb::Close);
    // The current point returns to the start and stays valid, so a line_to after close runs from
    // there without a new MoveTo.
    current_ = start_;
    return *this;
}

// Cubic pieces of at most a quarter turn each, starting at the current point.
void PathBuilder::arc_segments(PointF centre, float radius, double a0, double sweep) {
    // The small subtraction absorbs rounding: a quarter turn that comes out as 1.0000001 quarters
    // stays one piece instead of two. The lower bound of 1 means a cubic is added even for a tiny
    // sweep, which arc_to relies on.
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-6)));
    const double step = sweep / n;
    // Handle length as a share of the radius, about 0.5523 for a quarter turn. A negative sweep
    // makes k negative, which turns the handles to the anticlockwise side.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    const double r = radius;
    double a = a0;
    for (int i = 0; i < n; ++i) {
        const double b = a + step;
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        const PointF c1{static_cast<float>(centre.x + r * (ca - k * sa)), static_cast<float>(centre.y + r * (sa + k * ca))};
        const PointF c2{static_cast<float>(centre.x + r * (cb + k * sb)), static_cast<float>(centre.y + r * (sb - k * cb))};
        // The last piece ends exactly where the caller expects (no drift from the sum of steps).
        const PointF end = on_circle(centre, r, b);
        cubic_to(c1, c2, end);
        a = b;
    }
}

PathBuilder& PathBuilder::arc(PointF centre, float radius, float a0, float a1) {
    if (!finite(centre) || !std::isfinite(radius) || !std::isfinite(a0) || !std::isfinite(a1)) return *this;
    // A negative radius counts as zero and leaves just a MoveTo at the centre.
    const double r = std::max(0.0f, radius);
    move_to(on_circle(centre, r, a0));
    double sweep = static_cast<double>(a1) - static_cast<double>(a0);
    const double turn = 2.0 * std::numbers::pi;
    if (sweep > turn) sweep = turn;
    if (sweep < -turn) sweep = -turn;
    if (sweep == 0.0 || r == 0.0) return *this;
    arc_segments(centre, static_cast<float>(r), a0, sweep);
    return *this;
}

PathBuilder& PathBuilder::arc_to(PointF corner, PointF next, float radius) {
    if (!has_current_) return move_to(corner);
    const PointF p = current_;
    if (!finite(corner) || !finite(next) || !std::isfinite(radius)) return line_to(corner);
    const double r = radius;
    const double ux = static_cast<double>(p.x) - corner.x, uy = static_cast<double>(p.y) - corner.y;
    const double vx = static_cast<double>(next.x) - corner.x, vy = static_cast<double>(next.y) - corner.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    // Must come before the divisions by lu and lv below.
    if (r <= 0.0 || lu == 0.0 || lv == 0.0) return line_to(corner);
    const double cross = ux * vy - uy * vx;
    const double dot = ux * vx + uy * vy;
    // Collinear (either straight on or folding back): no corner to round.
    if (std::fabs(cross) <= 1e-9 * lu * lv) return line_to(corner);
    const double theta = std::atan2(std::fabs(cross), dot);  // angle between a->p and a->b, in (0, pi)
    // Distance from the corner to both tangent points: at a right angle tan(45°) is 1, so t equals
    // r. It is not compared with the sides' lengths; rounded_rectangle limits its radii
    // beforehand.
    const double t = r / std::tan(theta / 2.0);
    const double dux = ux / lu, duy = uy / lu, dvx = vx / lv, dvy = vy / lv;
    const PointF t1{static_cast<float>(corner.x + dux * t), static_cast<float>(corner.y + duy * t)};
    const PointF t2{static_cast<float>(corner.x + dvx * t), static_cast<float>(corner.y + dvy * t)};
    // Centre on the bisector, r / sin(theta / 2) from the corner.
    double bx = dux + dvx, by = duy + dvy;
    // Zero only if the two directions were opposite, which the collinear test has already turned
    // away.
    const double lb = std::hypot(bx, by);
    bx /= lb;
    by /= lb;
    const double d = r / std::sin(theta / 2.0);
    const PointF c{static_cast<float>(corner.x + bx * d), static_cast<float>(corner.y + by * d)};
    line_to(t1);
    const double a0 = std::atan2(static_cast<double>(t1.y) - c.y, static_cast<double>(t1.x) - c.x);
    const double a1 = std::atan2(static_cast<double>(t2.y) - c.y, static_cast<double>(t2.x) - c.x);
    double sweep = a1 - a0;
    // The tangent arc is always the short way round (less than half a turn).
    while (sweep > std::numbers::pi) sweep -= 2.0 * std::numbers::pi;
    while (sweep < -std::numbers::pi) sweep += 2.0 * std::numbers::pi;
    // Continues from t1, which line_to has just made the current point.
    arc_segments(c, static_cast<float>(r), a0, sweep);
    // Land exactly on the tangent point.
    path_.points_.back() = t2;
    current_ = t2;
    return *this;
}

// Chained calls return an lvalue, so a chain ending in build() picks the copying overload;
// std::move(builder).build() takes the lists without a copy.
Path PathBuilder::build() && { return std::move(path_); }
Path PathBuilder::build() const& { return path_; }

Path Path::moved_down(float dy) const {
    Path moved = *this;
    for (auto& p : moved.points_) p.y += dy;
    return moved;
}

Path Path::line(PointF from, PointF to) { return PathBuilder().move_to(from).line_to(to).build(); }

Path Path::rectangle(const RectF& r) {
    return PathBuilder()
        .move_to({r.x, r.y})
        .line_to({r.x + r.w, r.y})
        .line_to({r.x + r.w, r.y + r.h})
        .line_to({r.x, r.y + r.h})
        .close()
        .build();
}

Path Path::circle(PointF centre, float radius) {
    // The float value of a full turn lies slightly above the double one, and arc limits it to
    // exactly one turn: four cubics.
    return PathBuilder().arc(centre, radius, 0.0f, static_cast<float>(2.0 * std::numbers::pi)).close().build();
}

Path Path::rounded_rectangle(const RectF& r, const std::array<float, 4>& radii) {
    // On a 100 x 20 rectangle the limit is 10, so a radius of 30 becomes 10 and the short sides
    // turn into half circles.
    const float limit = std::fmax(0.0f, std::fmin(std::fabs(r.w), std::fabs(r.h)) / 2.0f);
    std::array<float, 4> k{};
    for (size_t i = 0; i < 4; ++i) k[i] = std::fmax(0.0f, std::fmin(radii[i], limit));
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    return PathBuilder()
        .move_to({x + k[0], y})
        .line_to({x + w - k[1], y})
        .arc_to({x + w, y}, {x + w, y + k[1]}, k[1])
        .line_to({x + w, y + h - k[2]})
        .arc_to({x + w, y + h}, {x + w - k[2], y + h}, k[2])
        .line_to({x + k[3], y + h})
        .arc_to({x, y + h}, {x, y + h - k[3]}, k[3])
        .line_to({x, y + k[0]})
        .arc_to({x, y}, {x + k[0], y}, k[0])
        .close()
        .build();
}

}  // namespace corvanta::compositor::drawing
