#include "compositor/drawing/instrument_shapes.h"

#include <cmath>
#include <gtest/gtest.h>

#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/shapes.h"
#include "path_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::cubic_pieces;
using testing::describe;
using testing::describe_ends;

TEST(InstrumentShapes, StraightShapes) {
    struct Case {
        const char* name;
        Path path;
        const char* expected;
    };
    const Case cases[] = {
        {"wings", attitude_indicator_path(100, 100, 50), "M 76 108 L 92 108 M 108 108 L 124 108"},
        {"delta up", broadcast_chrome::delta_up_path(0, 0, 10), "M 0 -3.4 L 3.4 2.8 L -3.4 2.8 Z"},
        {"delta down", broadcast_chrome::delta_down_path(0, 0, 10), "M -3.4 -2.8 L 3.4 -2.8 L 0 3.4 Z"},
        {"playhead", playhead_triangle_path(40), "M 40 0 L 35 10 L 45 10 Z"},
        {"left half without radius", stat_card::bar_left_path(10, 20, 50, 8, 0),
         "M 10 20 L 50 20 L 50 28 L 10 28 L 10 28 L 10 20 L 10 20 Z"},
        {"right half without radius", stat_card::bar_right_path(50, 20, 90, 8, 0),
         "M 50 20 L 90 20 L 90 20 L 90 28 L 90 28 L 50 28 Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.path), c.expected) << c.name;
}

TEST(InstrumentShapes, ComparisonBarHalvesMeetSquareAtTheSplit) {
    // Rounded on the outer ends only: the left piece's right edge and the right piece's left edge are
    // straight verticals at the split.
    EXPECT_EQ(describe_ends(stat_card::bar_left_path(0, 0, 60, 10, 4)),
              "M 4 0 L 60 0 L 60 10 L 4 10 L 4 10 C 0 6 L 0 4 L 0 4 C 4 0 Z");
    EXPECT_EQ(describe_ends(stat_card::bar_right_path(60, 0, 100, 10, 4)),
              "M 60 0 L 96 0 L 96 0 C 100 4 L 100 6 L 100 6 C 96 10 L 60 10 Z");
    // With r at most half the piece, the left half is the shared left-rounded bar.
    EXPECT_EQ(describe(stat_card::bar_left_path(0, 0, 60, 10, 4)), describe(left_rounded_bar_path(0, 0, 60, 10, 4)));
}

TEST(InstrumentShapes, LockShackleIsTheUpperHalfCircle) {
    const Path shackle = lock_shackle_path(0, 0, 20);
    ASSERT_FALSE(shackle.empty());
    EXPECT_EQ(shackle.verbs().front(), PathVerb::MoveTo);
    EXPECT_NE(shackle.verbs().back(), PathVerb::Close);  // left open
    EXPECT_NEAR(shackle.points().front().x, 4, 1e-4);
    EXPECT_NEAR(shackle.points().front().y, 8, 1e-4);
    EXPECT_NEAR(shackle.points().back().x, 16, 1e-4);
    EXPECT_NEAR(shackle.points().back().y, 8, 1e-4);
    // Its top is (10, 2): 6 px above the body's top edge at y = 8.
    float top = 1e9f;
    PointF at_top{};
    for (const auto& piece : cubic_pieces(shackle))
        for (int i = 0; i <= 20; ++i) {
            const PointF p = piece.at(i / 20.0);
            if (p.y < top) top = p.y, at_top = p;
        }
    EXPECT_NEAR(top, 2, 0.01);
    EXPECT_NEAR(at_top.x, 10, 0.05);
}

TEST(InstrumentShapes, LeanAngleTickAndLabel) {
    RecordingFrame frame;
    lean_angle::draw_tick(frame, 100, 100, 50, -90, 200, {1, 0, 0, 0.8f}, 0.5f);
    lean_angle::draw_label(frame, "LEAN ANGLE", 100, 20, 12, Font::named("Inter"), {1, 1, 1, 1}, HAlign::Center);
    const auto strokes = frame.ops_of<StrokeOp>();
    ASSERT_EQ(strokes.size(), 1u);  // a tick is one line, a label one text
    const auto pts = strokes[0].path.points();
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[0].x, 100, 1e-3);
    EXPECT_NEAR(pts[0].y, 100 - 43, 1e-3);
    EXPECT_NEAR(pts[1].x, 100, 1e-3);
    EXPECT_NEAR(pts[1].y, 100 - 54, 1e-3);
    EXPECT_FLOAT_EQ(strokes[0].stroke.width, 2.4f);
    EXPECT_EQ(strokes[0].stroke.cap, LineCap::Round);
    EXPECT_FLOAT_EQ(strokes[0].stroke.colour.a, 0.4f);
    const auto texts = frame.ops_of<TextOp>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].run.content, "LEAN ANGLE");
    EXPECT_EQ(texts[0].run.h_align, HAlign::Center);
    EXPECT_EQ(texts[0].run.v_align, VAlign::Center);
    EXPECT_FLOAT_EQ(texts[0].run.line_height, 1.2f);
}

TEST(InstrumentShapes, LookDirectionCone) {
    constexpr double pi = 3.14159265358979323846;
    const Path narrow = look_direction_cone_path({100, 100}, -pi / 2, pi / 4);
    ASSERT_EQ(narrow.points().size(), 26u);  // centre and 25 rim points, then close
    EXPECT_EQ(narrow.verbs().back(), PathVerb::Close);
    const auto rim = narrow.points();
    // From 45 degrees left of straight up, through straight up, to 45 degrees right.
    EXPECT_NEAR(rim[1].x, 100 - 26 * std::sqrt(0.5), 1e-3);
    EXPECT_NEAR(rim[1].y, 100 - 26 * std::sqrt(0.5), 1e-3);
    EXPECT_NEAR(rim[13].x, 100, 1e-3);
    EXPECT_NEAR(rim[13].y, 74, 1e-3);
    EXPECT_NEAR(rim[25].x, 100 + 26 * std::sqrt(0.5), 1e-3);
    // A clamped field of view of 330 degrees leaves a 30-degree notch pointing down.
    const Path wide = look_direction_cone_path({0, 0}, -pi / 2, 165 * pi / 180);
    const auto w = wide.points();
    EXPECT_NEAR(std::atan2(w[1].y, w[1].x) * 180 / pi, 105, 1e-3);
    EXPECT_NEAR(std::atan2(w[25].y, w[25].x) * 180 / pi, 75, 1e-3);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
