/*
 * Draws text and table panels into a recording frame and checks the stored operations, so nothing
 * here depends on rasterised pixels. Each test makes its own RecordingFrame, calls a drawing
 * function and then reads runs back by their content, or fills and strokes back by operation type.
 * Because a run is looked up by its text, the strings drawn into one frame must differ from each
 * other.
 */
#include "compositor/drawing/text_panels.h"

#include <cmath>
#include <gtest/gtest.h>

#include "compositor/drawing/recording_frame.h"
#include "op_finders.h"
#include "path_support.h"

namespace corvanta::compositor::drawing {
namespace {

TEST(TextPanels, DrawTextBuildsOneRun) {
    RecordingFrame frame;
    draw_text(frame, "", 1, 2, {1, 1, 1, 1}, 10, Font{}, HAlign::Left, VAlign::Top);  // empty still goes out
    draw_text(frame, "Rider", 10, 20, {1, 0, 0, 1}, 14, Font::named("Orbitron", FontWeight::Bold), HAlign::Right, VAlign::Bottom);
    EXPECT_EQ(testing::sorted_texts(frame), (std::vector<std::string>{"", "Rider"}));
    EXPECT_EQ(testing::run_of(frame, "").position, (PointF{1, 2}));
    const TextRun run = testing::run_of(frame, "Rider");
    EXPECT_EQ(run.position, (PointF{10, 20}));
    EXPECT_EQ(run.font, Font::named("Orbitron", FontWeight::Bold));
    EXPECT_FLOAT_EQ(run.line_height, 1.2f);
    EXPECT_TRUE(std::isinf(run.max_width));
}

TEST(TextPanels, CenteredMessage) {
    RecordingFrame frame;
    OverlayTextContext context;
    draw_centered_message(frame, {100, 50, 400, 200}, "No GPS", 1.0f, context);
    draw_centered_message(frame, {0, 0, 10, 10}, "No data", 0.0f, context);
    EXPECT_EQ(testing::sorted_texts(frame), (std::vector<std::string>{"No GPS", "No data"}));
    const TextRun run = testing::run_of(frame, "No GPS");
    // The anchor is the centre of the rectangle: 100 + 400 / 2 = 300 and 50 + 200 / 2 = 150.
    EXPECT_EQ(run.position, (PointF{300, 150}));
    EXPECT_FLOAT_EQ(run.size, 20.0f);
    EXPECT_EQ(run.font, Font{});
    EXPECT_EQ(run.h_align, HAlign::Center);
    EXPECT_EQ(run.v_align, VAlign::Center);
    // Full opacity gives alpha 0.7. At opacity 0 the message is still recorded as a run, only with
    // alpha 0.
    EXPECT_NEAR(run.colour.a, 0.7f, 1e-6);
    EXPECT_FLOAT_EQ(testing::run_of(frame, "No data").colour.a, 0.0f);
}

TEST(TextPanels, TablePanelStyles) {
    struct Case {
        const char* name;
        bool dark;
        bool outline;
        int fills;
        float fill_alpha;
        float stroke_alpha;
    };
    // The expected alphas are the style's own alpha times the opacity 0.5 passed below, so the
    // filled panel has 0.36 and its outline 0.05.
    const Case cases[] = {
        {"hidden", false, false, 0, 0, 0},
        {"hidden outline", false, true, 0, 0, 0},
        {"filled", true, false, 1, 0.72f * 0.5f, 0.10f * 0.5f},
        {"outline", true, true, 0, 0, 0.22f * 0.5f},
    };
    for (const auto& c : cases) {
        RecordingFrame frame;
        draw_table_panel(frame, {0, 0, 100, 40}, 60, 0.5f, c.dark, c.outline);
        const auto fills = frame.ops_of<FillOp>();
        const auto strokes = frame.ops_of<StrokeOp>();
        // Each style draws at most one panel fill and one outline: whether it draws them is the behaviour.
        ASSERT_EQ(static_cast<int>(fills.size()), c.fills) << c.name;
        ASSERT_EQ(strokes.size(), c.dark ? 1u : 0u) << c.name;
        // A hidden panel records no stroke, so strokes[0] below would read past the end of an
        // empty vector.
        if (!c.dark) continue;
        if (c.fills) {
            EXPECT_FLOAT_EQ(fills[0].colour.a, c.fill_alpha) << c.name;
        }
        EXPECT_FLOAT_EQ(strokes[0].stroke.colour.a, c.stroke_alpha) << c.name;
        // Radius 60 is limited to half the height.
        EXPECT_EQ(testing::describe_ends(strokes[0].path).substr(0, 20), "M 20 0 L 80 0 L 80 0") << c.name;
    }
    // With radius 0 the top edge starts in the corner itself and spans the full width.
    RecordingFrame square;
    draw_table_panel(square, {0, 0, 100, 40}, 0, 1, true, true);
    EXPECT_EQ(testing::describe_ends(square.ops_of<StrokeOp>()[0].path).substr(0, 15), "M 0 0 L 100 0 L");
}

}  // namespace
}  // namespace corvanta::compositor::drawing
