#include "compositor/graphs/ride_chart.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/widgets/widget_test_support.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::graphs {
namespace {

using compositor::drawing::FillOp;
using compositor::drawing::RecordingFrame;
using compositor::drawing::StrokeOp;
using compositor::drawing::testing::first_point;
using compositor::drawing::testing::run_of;
using compositor::drawing::testing::texts;

RideChart chart(std::vector<telemetry::SparkPoint> pts, float progress) {
    return RideChart{std::move(pts), "Elevation", "m", 100.0, 1100.0, progress};
}

const std::vector<telemetry::SparkPoint> kRamp{{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.8f}};

TEST(RideChart, FewerThanTwoPointsDrawsOnlyBackgroundAndLabels) {
    const struct {
        std::vector<telemetry::SparkPoint> points;
        std::vector<std::string> texts;
    } cases[] = {{{}, {"Elevation", "No data"}},  // no line, so no range to state
                 {{{0.5f, 0.5f}}, {"Elevation", "1100m", "100m"}}};
    for (const auto& c : cases) {
        RecordingFrame f;
        chart(c.points, 0.5f).draw(f, {200, 100});
        EXPECT_EQ(f.ops_of<FillOp>().size(), 1u);
        EXPECT_TRUE(f.ops_of<StrokeOp>().empty());
        EXPECT_EQ(texts(f), c.texts);
    }
}

TEST(RideChart, ValueFractionAtProgress) {
    const RideChart c = chart({{0.2f, 0.1f}, {0.4f, 0.5f}, {0.4f, 0.9f}, {0.8f, 0.3f}}, 0);
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f},  // halfway between the first pair
        {0.4f, 0.5f},  // the first pair holding it wins
        {0.6f, 0.6f},  // between the third and fourth
        {0.8f, 0.3f},  // the last point
        {1.0f, 0.3f},  // past the last point
        {0.1f, 0.0f},  // before the first point: no pair holds it
    };
    for (const auto& [p, want] : cases) EXPECT_NEAR(c.value_fraction_at(p), want, 1e-5f) << p;
    // Two points at the same x give the earlier one's value.
    EXPECT_FLOAT_EQ(chart({{0.5f, 0.2f}, {0.50005f, 0.9f}, {1, 1}}, 0).value_fraction_at(0.50002f), 0.2f);
}

TEST(RideChart, MarkerAndLabelPlacement) {
    struct Case {
        float progress;
        float W, H;
        float marker_x;
        std::string label;
        float label_x, label_y;
    };
    // Plot (8, 16, W - 16, H - 32); my = 16 + ph - a ph.
    const Case cases[] = {
        {1.0f, 200, 100, 192, "900m", 184, 16 + 68 - 0.8f * 68 - 6},  // right end, last value, label to the left
        {0.5f, 400, 100, 200, "600m", 208, 16 + 34 - 6},              // label to the right
        {0.02f, 200, 100, 11.68f, "120m", 19.68f, 72},                // near the bottom: held at H - 28
        {1.0f, 200, 40, 192, "900m", 184, 16},                        // too low a frame: the top limit wins
    };
    for (const auto& c : cases) {
        RecordingFrame f;
        chart(kRamp, c.progress).draw(f, {c.W, c.H});
        EXPECT_EQ(f.ops_of<StrokeOp>().size(), 3u) << c.progress;  // line, marker line, ring
        // The marker line: the one vertical stroke, from near the top.
        const auto marker = compositor::drawing::testing::strokes_where(
            f, [](const StrokeOp& s) { return compositor::drawing::testing::bounds(s.path).w == 0.0f; });
        ASSERT_EQ(marker.size(), 1u) << c.progress;
        EXPECT_NEAR(first_point(marker[0].path).x, c.marker_x, 1e-3f);
        EXPECT_FLOAT_EQ(compositor::drawing::testing::bounds(marker[0].path).y, 2.0f);
        EXPECT_EQ(marker[0].stroke.width, 2.0f);
        const auto run = run_of(f, c.label);
        EXPECT_NEAR(run.position.x, c.label_x, 1e-3f) << c.label;
        EXPECT_NEAR(run.position.y, c.label_y, 1e-3f) << c.label;
        EXPECT_EQ(run.size, 11.0f);
    }
}

TEST(RideChart, NoMarkerAtTheStartAndRangeLabelsRightAligned) {
    for (const float p : {0.0f, 0.001f}) {
        RecordingFrame f;
        chart(kRamp, p).draw(f, {300, 120});
        EXPECT_EQ(f.ops_of<StrokeOp>().size(), 1u) << p;
        EXPECT_EQ(f.ops_of<FillOp>().size(), 2u) << p;  // background and area
    }
    RecordingFrame f;
    RideChart{kRamp, "Power", "W", -0.4, 9.0, 0}.draw(f, {300, 120});
    EXPECT_EQ(texts(f), (std::vector<std::string>{"Power", "9W", "0W"}));
    const auto hi = run_of(f, "9W");
    EXPECT_FLOAT_EQ(hi.position.x, 300 - 8 - 2 * 5.5f);
    RecordingFrame four;
    RideChart{kRamp, "Elevation", "m", 245, 1100, 0}.draw(four, {300, 120});
    EXPECT_FLOAT_EQ(run_of(four, "245m").position.x, 300 - 8 - 22);
    EXPECT_FLOAT_EQ(run_of(four, "245m").position.y, 120 - 14);
}

}  // namespace
}  // namespace corvanta::compositor::graphs
