#pragma once
// Immutable vector path and its builder. Shapes build a path, a frame fills or strokes it, the
// caller drops it; nothing here knows about a drawing back-end.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "compositor/drawing/geometry.h"

namespace corvanta::compositor::drawing {

enum class PathVerb : std::uint8_t { MoveTo, LineTo, QuadTo, CubicTo, Close };

// Number of points each verb carries: 1 for MoveTo and LineTo, 2 for QuadTo, 3 for CubicTo, 0 for Close.
constexpr int point_count(PathVerb v) {
    switch (v) {
        case PathVerb::MoveTo:
        case PathVerb::LineTo: return 1;
        case PathVerb::QuadTo: return 2;
        case PathVerb::CubicTo: return 3;
        case PathVerb::Close: return 0;
    }
    return 0;
}

class Path {
public:
    Path() = default;

    [[nodiscard]] bool empty() const noexcept { return verbs_.empty(); }
    [[nodiscard]] std::span<const PathVerb> verbs() const noexcept { return verbs_; }
    [[nodiscard]] std::span<const PointF> points() const noexcept { return points_; }

    // Ready-made paths of the toolkit.
    static Path line(PointF from, PointF to);
    static Path rectangle(const RectF& r);
    static Path circle(PointF centre, float radius);
    // Radii top-left, top-right, bottom-right, bottom-left; each limited to half the smaller side.
    static Path rounded_rectangle(const RectF& r, const std::array<float, 4>& radii);

    // The same path, every point moved down by `dy`.
    [[nodiscard]] Path moved_down(float dy) const;

    bool operator==(const Path&) const = default;

private:
    friend class PathBuilder;
    std::vector<PathVerb> verbs_;
    std::vector<PointF> points_;
};

class PathBuilder {
public:
    PathBuilder& move_to(PointF p);
    PathBuilder& line_to(PointF p);
    PathBuilder& quadratic_to(PointF control, PointF end);
    PathBuilder& cubic_to(PointF c1, PointF c2, PointF end);
    // A sub-path of its own from the point at angle a0 to the point at a1 (radians, growing clockwise
    // on screen): clockwise when a1 > a0. Non-finite arguments add nothing; a sweep beyond one turn
    // is limited to one turn.
    PathBuilder& arc(PointF centre, float radius, float a0, float a1);
    // Rounds the corner at `corner` between the current point and `next` with a tangent arc;
    // the degenerate cases (coincident or collinear points, zero radius) become line_to(corner).
    PathBuilder& arc_to(PointF corner, PointF next, float radius);
    PathBuilder& close();

    [[nodiscard]] Path build() &&;
    [[nodiscard]] Path build() const&;

private:
    void arc_segments(PointF centre, float radius, double a0, double sweep);
    Path path_;
    PointF current_{};
    PointF start_{};
    bool has_current_ = false;
};

}  // namespace corvanta::compositor::drawing
