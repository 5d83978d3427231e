/*
 * Draws the Lottie placeholder into a recording frame for each rect and opacity in a table, then
 * checks the recorded fill, stroke and text operations. Geometry is compared as path text, colours
 * by alphas that already include the opacity.
 */
#include "compositor/drawing/lottie_placeholder.h"

#include <gtest/gtest.h>

#include "compositor/drawing/recording_frame.h"
#include "path_support.h"

namespace corvanta::compositor::drawing {
namespace {

TEST(LottiePlaceholder, PanelOutlineAndLabel) {
    struct Case {
        RectF rect;
        float opacity;
        const char* panel_start;  // the first corner shows the radius
        float fill_alpha;
        float outline_alpha;
        float text_size;
    };
    const Case cases[] = {
        {{0, 0, 200, 100}, 1.0f, "M 10 0 L 190 0", 0.3f, 0.21f, 15.0f},
        {{0, 0, 20, 100}, 1.0f, "M 10 0 L 10 0 ", 0.3f, 0.21f, 15.0f},  // radius limited by half the width
        {{0, 0, 200, 100}, 0.0f, "M 10 0 L 190 0", 0.0f, 0.0f, 15.0f},
    };
    for (const auto& c : cases) {
        RecordingFrame frame;
        draw_lottie_placeholder(frame, c.rect, c.opacity, ElementStyleContext::default_context());
        const auto fills = frame.ops_of<FillOp>();
        const auto strokes = frame.ops_of<StrokeOp>();
        const auto texts = frame.ops_of<TextOp>();
        // The whole placeholder: one panel, its outline and its label.
        ASSERT_EQ(fills.size(), 1u);
        // ASSERT rather than EXPECT, since the [0] lookups below need an element in each list.
        ASSERT_EQ(strokes.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        // Cut to 14 characters, the length of "M 10 0 L 190 0"; the shorter "M 10 0 L 10 0"
        // therefore ends in a space. At width 20 the top edge runs from 10 to 20 - 10 = 10.
        EXPECT_EQ(testing::describe_ends(fills[0].path).substr(0, 14), c.panel_start);
        EXPECT_NEAR(fills[0].colour.a, c.fill_alpha, 1e-6);
        EXPECT_EQ(fills[0].colour.r, 0.0f);
        EXPECT_NEAR(strokes[0].stroke.colour.a, c.outline_alpha, 1e-6);
        EXPECT_FLOAT_EQ(strokes[0].stroke.width, 1.0f);
        EXPECT_EQ(texts[0].run.content, "Animation");
        EXPECT_FLOAT_EQ(texts[0].run.size, c.text_size);
        EXPECT_EQ(texts[0].run.position, (PointF{c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2}));
        // At opacity 0 the label is still expected in the recording, with alpha 0.
        EXPECT_NEAR(texts[0].run.colour.a, 0.5f * c.opacity, 1e-6);
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
