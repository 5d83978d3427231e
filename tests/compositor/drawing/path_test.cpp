/*
 * Pins the geometry of the path code point by point. The shape functions and PathBuilder produce a
 * Path, which describe or describe_ends turns into text to compare with a literal; describe_ends
 * gives only the end point of a curve. What the text leaves out, the bulge of the curves, is
 * checked by sampling the cubic pieces and measuring their distance from the expected circle
 * centre. The last test checks colour lookup in a gradient ramp. The tests share helpers and one
 * NaN constant but no mutable state, so they can run in any order.
 */
#include "compositor/drawing/path.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numbers>

#include "compositor/drawing/gradient_palette.h"
#include "compositor/drawing/shapes.h"
#include "path_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::cubic_pieces;
using testing::describe;
using testing::describe_ends;
using testing::distance;

// Ordered comparisons with NaN are false, so which bound a clamp returns for it depends on how the
// clamp is written. The cases using this constant pin that outcome.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct ShapeCase {
    const char* name;
    Path path;
    const char* expected;
};

// The text keeps zero-length lines. With r = 0 the point 110 20 appears twice, once as the end of
// the top edge and once as the degenerate arc. The last argument of zone_bar_path is a y
// coordinate, not a height: 20 and 80 give a bar from y = 20 to y = 80, and swapping them reverses
// the winding instead of being sorted out.
TEST(Shapes, CommandSequences) {
    const ShapeCase cases[] = {
        // r = 0: every arc to degenerates to a line to its corner.
        {"rounded r=0", rounded_rect_path(10, 20, 100, 40, 0),
         "M 10 20 L 110 20 L 110 20 L 110 60 L 110 60 L 10 60 L 10 60 L 10 20 L 10 20 Z"},
        {"rect", rect_path(1, 2, 3, 4), "M 1 2 L 4 2 L 4 6 L 1 6 Z"},
        {"zone bar", zone_bar_path(10, 20, 5, 80), "M 10 20 L 15 20 L 15 80 L 10 80 Z"},
        {"zone bar upside down", zone_bar_path(10, 80, 5, 20), "M 10 80 L 15 80 L 15 20 L 10 20 Z"},
        {"line", line_path({1, 2}, {3, 4}), "M 1 2 L 3 4"},
        {"segment", speedometer::cyberpunk::segment_path({0, 0}, {4, 0}, {5, 3}, {1, 3}), "M 0 0 L 4 0 L 5 3 L 1 3 Z"},
        {"left bar r0=0", left_rounded_bar_path(0, 0, 50, 10, 0), "M 0 0 L 50 0 L 50 10 L 0 10 L 0 10 L 0 0 L 0 0 Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.path), c.expected) << c.name;
}

// Each corner of a rounded rectangle is a quarter circle of radius r centred r inside the corner,
// and each arc starts exactly where the edge before it ends.
void expect_round_corners(const Path& path, std::initializer_list<PointF> centres, float r) {
    const auto pieces = cubic_pieces(path);
    // Without this, a path that lost its curves would pass, since the loop below would check
    // nothing.
    ASSERT_FALSE(pieces.empty());
    for (const auto& piece : pieces) {
        // Picks the centre whose circle the start of the piece fits best, so the centres may be
        // listed in any order. For the start 90 0 and r = 10, centre 90 10 is off by 0, while 10
        // 10 lies 80.6 away and is off by 70.6.
        float best = 1e9f;
        PointF centre{};
        for (auto c : centres)
            if (std::fabs(distance(piece.p0, c) - r) < best) best = std::fabs(distance(piece.p0, c) - r), centre = c;
        // A cubic only approximates a quarter circle. With the usual control points the radius is
        // off by less than 0.03 %, about 0.006 at r = 20, which the tolerance of 0.01 admits.
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) EXPECT_NEAR(distance(piece.at(t), centre), r, 0.01f);
    }
}

TEST(Shapes, RoundedRectCorners) {
    const auto path = rounded_rect_path(0, 0, 100, 50, 10);
    // Each edge ends in a doubled point: the edge's own line to 90 0, then the line with which
    // arc_to reaches its first tangent point, here the same place.
    EXPECT_EQ(describe_ends(path),
              "M 10 0 L 90 0 L 90 0 C 100 10 L 100 40 L 100 40 C 90 50 L 10 50 L 10 50 C 0 40 L 0 10 L 0 10 C 10 0 Z");
    expect_round_corners(path, {{90, 10}, {90, 40}, {10, 40}, {10, 10}}, 10);
}

TEST(Shapes, RoundedRectStadium) {
    // r = min(w, h) / 2 with w > h: the straight left and right edges have length 0.
    const auto path = rounded_rect_path(0, 0, 100, 40, 20);
    EXPECT_EQ(describe_ends(path),
              "M 20 0 L 80 0 L 80 0 C 100 20 L 100 20 L 100 20 C 80 40 L 20 40 L 20 40 C 0 20 L 0 20 L 0 20 C 20 0 Z");
    // The corner centres coincide in pairs: 0 + 20 and 40 - 20 are both y = 20, so two centres
    // serve four arcs.
    expect_round_corners(path, {{80, 20}, {20, 20}}, 20);
}

TEST(Shapes, RoundedRectClamped) {
    struct Case {
        float r;
        const char* ends;
    };
    // The limit is min(100, 40) / 2 = 20. NaN and 500 both end there, and 5 is below it and passes
    // unchanged.
    const Case cases[] = {
        {nan, "M 20 0 L 80 0 L 80 0 C 100 20 L 100 20 L 100 20 C 80 40 L 20 40 L 20 40 C 0 20 L 0 20 L 0 20 C 20 0 Z"},
        {500, "M 20 0 L 80 0 L 80 0 C 100 20 L 100 20 L 100 20 C 80 40 L 20 40 L 20 40 C 0 20 L 0 20 L 0 20 C 20 0 Z"},
        {5, "M 5 0 L 95 0 L 95 0 C 100 5 L 100 35 L 100 35 C 95 40 L 5 40 L 5 40 C 0 35 L 0 5 L 0 5 C 5 0 Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_ends(rounded_rect_clamped(0, 0, 100, 40, c.r)), c.ends) << c.r;
}

TEST(Shapes, LeftRoundedBar) {
    struct Case {
        const char* name;
        Path path;
        const char* ends;
        float r;
        std::vector<PointF> centres;
    };
    // The radius is the smallest of r0, w / 2 and h / 2: min(8, 5, 20) = 5 for the narrow bar and
    // min(50, 50, 10) = 10 for the semicircle. The right-hand corners stay square.
    const Case cases[] = {
        // w < 2 r0: r = w / 2, the corners take the left half of the bar.
        {"narrow",
         left_rounded_bar_path(0, 0, 10, 40, 8),
         "M 5 0 L 10 0 L 10 40 L 5 40 L 5 40 C 0 35 L 0 5 L 0 5 C 5 0 Z",
         5,
         {{5, 35}, {5, 5}}},
        // r0 > h / 2 with w >= h: a semicircular left end.
        {"semicircle",
         left_rounded_bar_path(0, 0, 100, 20, 50),
         "M 10 0 L 100 0 L 100 20 L 10 20 L 10 20 C 0 10 L 0 10 L 0 10 C 10 0 Z",
         10,
         {{10, 10}}},
        // NaN r0 is ignored: r = min(w / 2, h / 2).
        {"nan",
         left_rounded_bar_path(0, 0, 100, 20, nan),
         "M 10 0 L 100 0 L 100 20 L 10 20 L 10 20 C 0 10 L 0 10 L 0 10 C 10 0 Z",
         10,
         {{10, 10}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe_ends(c.path), c.ends) << c.name;
        for (const auto& piece : cubic_pieces(c.path)) {
            float d = 1e9f;
            // The end points are already fixed by the text, so the middle of each piece is enough
            // to tell an arc from a flat or inverted curve.
            for (auto centre : c.centres) d = std::fmin(d, std::fabs(distance(piece.at(0.5), centre) - c.r));
            EXPECT_LT(d, 0.01f) << c.name;
        }
    }
}

// The tangent points lie r / tan(half the angle) from the corner. Straight on, that distance is 0;
// folding back, it has no finite value; and with two equal points an edge has no direction. In
// these cases the path must still reach the corner, not the next point, so that a following edge
// starts in the right place.
TEST(PathBuilder, ArcToDegenerateCasesBecomeLineToCorner) {
    struct Case {
        const char* name;
        PointF start, corner, next;
        float r;
    };
    const Case cases[] = {
        {"current equals corner", {10, 10}, {10, 10}, {20, 0}, 5},
        {"corner equals next", {0, 0}, {10, 0}, {10, 0}, 5},
        {"zero radius", {0, 0}, {10, 0}, {10, 10}, 0},
        {"negative radius", {0, 0}, {10, 0}, {10, 10}, -3},
        {"collinear straight on", {0, 0}, {10, 0}, {20, 0}, 5},
        {"collinear folding back", {0, 0}, {10, 0}, {5, 0}, 5},
        {"nan radius", {0, 0}, {10, 0}, {10, 10}, nan},
    };
    for (const auto& c : cases) {
        const auto path = PathBuilder().move_to(c.start).arc_to(c.corner, c.next, c.r).build();
        EXPECT_EQ(describe(path), describe(PathBuilder().move_to(c.start).line_to(c.corner).build())) << c.name;
    }
}

TEST(PathBuilder, ArcToTangentPoints) {
    // 60-degree corner: tangent points at r / tan(30 deg) from the corner.
    const PointF corner{0, 0};
    const PointF p{100, 0};
    const PointF b{static_cast<float>(100 * std::cos(std::numbers::pi / 3)),
                   static_cast<float>(100 * std::sin(std::numbers::pi / 3))};
    const float r = 10;
    const auto path = PathBuilder().move_to(p).arc_to(corner, b, r).build();
    // 10 / tan(30 deg) = 17.32, so the arc runs from 17.32 0 to 8.66 15.
    const double t = r / std::tan(std::numbers::pi / 6);
    const auto pts = path.points();
    // Makes sure that pts[1] is the end of the line to the first tangent point and not a control
    // point of the curve.
    ASSERT_EQ(path.verbs()[1], PathVerb::LineTo);
    EXPECT_NEAR(pts[1].x, t, 1e-3);
    EXPECT_NEAR(pts[1].y, 0, 1e-3);
    EXPECT_NEAR(pts.back().x, t * std::cos(std::numbers::pi / 3), 1e-3);
    EXPECT_NEAR(pts.back().y, t * std::sin(std::numbers::pi / 3), 1e-3);
    // The arc lies on the circle tangent to both lines.
    const PointF centre{static_cast<float>(t), static_cast<float>(r)};
    for (const auto& piece : cubic_pieces(path))
        for (double s : {0.0, 0.5, 1.0}) EXPECT_NEAR(distance(piece.at(s), centre), r, 0.01);
}

TEST(PathBuilder, ArcDirectionFollowsAngles) {
    const PointF c{50, 50};
    struct Case {
        float a0, a1;
        PointF start, end, mid;
    };
    // Offset of the 45-degree point on a circle of radius 10, about 7.07 along each axis. It tells
    // the two directions of a quarter arc apart.
    const float h = static_cast<float>(std::numbers::sqrt2 / 2 * 10);
    const float pi = static_cast<float>(std::numbers::pi);
    const Case cases[] = {
        // a1 > a0: clockwise on screen, through the lower right.
        {0, pi / 2, {60, 50}, {50, 60}, {50 + h, 50 + h}},
        // a1 < a0: counter-clockwise, through the upper right.
        {0, -pi / 2, {60, 50}, {50, 40}, {50 + h, 50 - h}},
        // 3 pi / 4 points to the lower left.
        {3 * pi / 4, 3 * pi / 4 + 0.0001f, {50 - h, 50 + h}, {50 - h, 50 + h}, {50 - h, 50 + h}},
    };
    for (const auto& k : cases) {
        const auto path = PathBuilder().arc(c, 10, k.a0, k.a1).build();
        const auto pts = path.points();
        EXPECT_EQ(path.verbs()[0], PathVerb::MoveTo);
        EXPECT_NEAR(pts.front().x, k.start.x, 1e-3);
        EXPECT_NEAR(pts.front().y, k.start.y, 1e-3);
        // Looser than the start: the last case sweeps 0.0001 rad, which at radius 10 puts its end
        // 0.001 away from the point listed.
        EXPECT_NEAR(pts.back().x, k.end.x, 1e-2);
        EXPECT_NEAR(pts.back().y, k.end.y, 1e-2);
        const auto pieces = cubic_pieces(path);
        // A sweep of up to a quarter turn fits in one cubic, and pieces[0] below needs it to
        // exist.
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_NEAR(pieces[0].at(0.5).x, k.mid.x, 1e-2);
        EXPECT_NEAR(pieces[0].at(0.5).y, k.mid.y, 1e-2);
    }
}

TEST(PathBuilder, ArcStartsItsOwnSubPathAndStaysOnTheCircle) {
    // The arc brings its own move, so no line joins 5 5 to 70 50. The sweep of 7 rad exceeds a
    // full turn of about 6.283.
    const auto path = PathBuilder().move_to({0, 0}).line_to({5, 5}).arc({50, 50}, 20, 0, 7.0f).build();
    EXPECT_THAT(describe(path), ::testing::StartsWith("M 0 0 L 5 5 M 70 50 C"));
    // A sweep beyond one turn is limited to one turn.
    EXPECT_EQ(cubic_pieces(path).size(), 4u);
    for (const auto& piece : cubic_pieces(path))
        for (double s = 0; s <= 1.0; s += 0.125) EXPECT_NEAR(distance(piece.at(s), {50, 50}), 20, 0.01);
}

// A zero radius leaves a move to the centre, and a zero sweep leaves a move to the start point,
// here about 12.70 14.21. A NaN radius or an infinite angle adds nothing at all, unlike arc_to,
// which turns a NaN radius into a line.
TEST(PathBuilder, DegenerateArcs) {
    EXPECT_EQ(describe(PathBuilder().arc({10, 10}, 0, 0, 3).build()), "M 10 10");
    EXPECT_EQ(describe(PathBuilder().arc({10, 10}, 5, 1, 1).build()),
              describe(PathBuilder().move_to({10 + 5 * std::cos(1.0f), 10 + 5 * std::sin(1.0f)}).build()));
    EXPECT_TRUE(PathBuilder().arc({10, 10}, nan, 0, 1).build().empty());
    EXPECT_TRUE(PathBuilder().arc({10, 10}, 5, 0, std::numeric_limits<float>::infinity()).build().empty());
}

TEST(Path, ReadyMadePaths) {
    const auto circle = Path::circle({0, 0}, 10);
    EXPECT_EQ(circle.verbs().back(), PathVerb::Close);
    EXPECT_EQ(cubic_pieces(circle).size(), 4u);
    // Radii larger than half the smaller side are limited to it.
    EXPECT_EQ(describe_ends(Path::rounded_rectangle({0, 0, 100, 40}, {50, 0, 50, 0})),
              "M 20 0 L 100 0 L 100 0 L 100 20 L 100 20 C 80 40 L 0 40 L 0 40 L 0 20 L 0 20 C 20 0 Z");
}

TEST(GradientPalette, ColorAt) {
    static constexpr ColorStop ramp[] = {{0, 0, 0, 0}, {0.5f, 1, 0.5f, 0.25f}, {1, 1, 1, 1}};
    const GradientPalette palette{"test", "Test", ramp};
    struct Case {
        float t;
        Rgba expected;
    };
    // At 0.25, halfway between the stops at 0 and 0.5, each channel is half that of the middle
    // stop. Positions outside the ramp take the nearer end stop and NaN takes the first. Alpha
    // comes from the caller alone.
    const Case cases[] = {
        {0.5f, {1, 0.5f, 0.25f, 0.8f}}, {0.25f, {0.5f, 0.25f, 0.125f, 0.8f}},
        {2.0f, {1, 1, 1, 0.8f}},        {-1.0f, {0, 0, 0, 0.8f}},
        {0.0f, {0, 0, 0, 0.8f}},        {nan, {0, 0, 0, 0.8f}},
    };
    for (const auto& c : cases) {
        const Rgba got = palette.color_at(c.t, 0.8f);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.t;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.t;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.t;
        EXPECT_FLOAT_EQ(got.a, 0.8f);
    }
    static constexpr ColorStop single[] = {{0.3f, 0.1f, 0.2f, 0.3f}};
    EXPECT_EQ(GradientPalette::color_at(single, 0.9f, 1), (Rgba{0.1f, 0.2f, 0.3f, 1}));
    // An empty ramp gives full transparency, even though alpha 1 is asked for.
    EXPECT_EQ(GradientPalette::color_at({}, 0.5f, 1), (Rgba{0, 0, 0, 0}));
}

}  // namespace
}  // namespace corvanta::compositor::drawing
