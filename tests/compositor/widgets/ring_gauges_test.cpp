#include "compositor/widgets/ring_gauges.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/pixel_support.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::first_point;
using testing::last_point;

constexpr float pi = std::numbers::pi_v<float>;
const Rgba white{1, 1, 1, 1};

TEST(ProgressArcTest, StartsFromTheTopAndTurnsClockwise) {
    struct Case {
        float offset, sweep;
        PointF first, last;
    };
    const float d = 10.0f * std::sqrt(0.5f);
    const Case cases[] = {
        {0.0f, 2.0f * pi, {50, 40}, {50, 40}},                               // full circle, top to top
        {kRingStartOffset, kRingSweep, {50 + d, 50 + d}, {50 + d, 50 - d}},  // lower right to upper right
        {0.0f, -pi / 2, {50, 40}, {40, 50}},                                 // negative sweep: counter-clockwise
    };
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_progress_arc(f, 50, 50, 10, c.offset, c.sweep, 3, white);
        const auto strokes = f.ops_of<StrokeOp>();
        ASSERT_EQ(strokes.size(), 1u);  // an arc is one stroke
        const Path& p = strokes[0].path;
        EXPECT_EQ(p.points().size(), 65u);
        EXPECT_NEAR(first_point(p).x, c.first.x, 1e-4);
        EXPECT_NEAR(first_point(p).y, c.first.y, 1e-4);
        EXPECT_NEAR(last_point(p).x, c.last.x, 1e-4);
        EXPECT_NEAR(last_point(p).y, c.last.y, 1e-4);
        EXPECT_EQ(strokes[0].stroke.width, 3.0f);
        EXPECT_EQ(strokes[0].stroke.cap, LineCap::Butt);
        EXPECT_EQ(strokes[0].stroke.join, LineJoin::Miter);
        EXPECT_TRUE(strokes[0].stroke.dash.empty());
    }
}

TEST(ProgressArcTest, ZeroSweepLeavesNoInk) {
    auto f = ExportFrame::create(100, 100).value();
    draw_progress_arc(f, 50, 50, 30, 0, 0, 8, white);
    EXPECT_TRUE(testing::ink_box(f).empty());
}

using Ink = std::pair<std::uint8_t, std::uint8_t>;

TEST(RingSegmentTest, FillsTheSectorInEitherDirection) {
    auto painted = [](float inner, float outer, float a0, float a1) {
        auto f = PreviewFrame::create(100, 100).value();
        fill_ring_segment(f, 50, 50, inner, outer, a0, a1, white);
        return std::pair{testing::pixel(f, 50, 30).a, testing::pixel(f, 50, 48).a};  // on the ring, near the centre
    };
    // The top quarter: [-3π/4, -π/4].
    EXPECT_EQ(painted(10, 30, -0.75f * pi, -0.25f * pi), (Ink{255, 0}));
    EXPECT_EQ(painted(10, 30, -0.25f * pi, -0.75f * pi), (Ink{255, 0}));
    EXPECT_EQ(painted(0, 30, -0.75f * pi, -0.25f * pi), (Ink{255, 255}));  // pie slice
    auto flat = ExportFrame::create(100, 100).value();
    fill_ring_segment(flat, 50, 50, 20, 20, 0, pi, white);
    EXPECT_TRUE(testing::ink_box(flat).empty());
}

TEST(RingSegmentTest, OuterArcComesBeforeTheInner) {
    RecordingFrame f;
    fill_ring_segment(f, 0, 0, 5, 10, 0, pi / 2, white);
    const auto fills = f.ops_of<FillOp>();
    ASSERT_EQ(fills.size(), 1u);  // the segment is one closed shape
    const Path& p = fills[0].path;
    ASSERT_EQ(p.points().size(), 34u);
    EXPECT_NEAR(p.points()[0].x, 10, 1e-4);   // outer circle at the start angle
    EXPECT_NEAR(p.points()[16].y, 10, 1e-4);  // outer circle at the end angle
    EXPECT_NEAR(p.points()[17].y, 5, 1e-4);   // inner circle at the end angle
    EXPECT_NEAR(p.points()[33].x, 5, 1e-4);   // inner circle back at the start angle
}

}  // namespace
}  // namespace corvanta::compositor::drawing
