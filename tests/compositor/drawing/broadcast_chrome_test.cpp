/*
 * Checks label truncation on plain strings, and the card, swatch, value text, divider and trend
 * indicator by the operations they record. Each drawing test runs its routines on a
 * RecordingFrame, so no pixels are compared. It then picks out the recorded fills, strokes and
 * texts by colour, path or content and checks their geometry and style. Shapes are found by exact
 * colour, so a change of colour shows up as a missing shape.
 */
#include "compositor/drawing/broadcast_chrome.h"

#include <gtest/gtest.h>
#include <string>

#include "compositor/drawing/recording_frame.h"
#include "op_finders.h"
#include "path_support.h"

namespace corvanta::compositor::drawing::broadcast_chrome {
namespace {

// The budget counts characters, not bytes, and includes the ellipsis. A label that is cut still
// keeps its first character, so "Ab" with a budget of 0 or 1 gives two characters, more than was
// asked for.
TEST(BroadcastChrome, TruncateWithEllipsis) {
    struct Case {
        std::string label;
        std::size_t budget;
        std::string expected;
    };
    // The last label is written as two literals because a \x escape swallows every hex digit after
    // it, and b, c and d are hex digits.
    const Case cases[] = {
        {"MARTINEZ", 8, "MARTINEZ"},      // exactly the budget
        {"MARTINEZ", 7, "MARTIN\u2026"},  // one more: budget - 1 and the ellipsis
        {"", 0, ""},
        {"", 5, ""},
        {"Ab", 0, "A\u2026"},
        {"Ab", 1, "A\u2026"},
        {"Ren\u00e9e", 6, "Ren\u00e9e"},        // six characters, one of them two bytes
        {"Ren\u00e9e!", 5, "Ren\u00e9\u2026"},  // a cut never splits a character
        {"\U0001F6B4\U0001F6B4\U0001F6B4", 2, "\U0001F6B4\u2026"},
        {"ab\xff", 3, "ab\uFFFD"},  // invalid bytes drawn as the replacement character
        {"a\xff\xfe"
         "bcd",
         3, "a\uFFFD\u2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(truncate_with_ellipsis(c.label, c.budget), c.expected) << c.label;
}

TEST(BroadcastChrome, HugeLabelsAreCutToTheCap) {
    const std::string long_name(10'000, 'x');
    EXPECT_EQ(truncate_with_ellipsis(long_name, 12), std::string(11, 'x') + "\u2026");
    // The budget is far above the label's 10,000 characters, so only the cap can cut it. The
    // ellipsis counts towards the cap too.
    const std::string cut = truncate_with_ellipsis(long_name, 1'000'000);
    EXPECT_EQ(cut, std::string(max_label_chars - 1, 'x') + "\u2026");
}

// The rim is the stroke along the fill's own outline.
std::vector<StrokeOp> rims_of(const RecordingFrame& f, const FillOp& body) {
    // The paths must be equal exactly, so a rim drawn slightly inside or outside the fill would
    // not be found.
    return testing::strokes_where(f, [&](const StrokeOp& s) { return s.path == body.path; });
}

TEST(BroadcastChrome, CardClampsRadiusAndFadesItsRim) {
    struct Case {
        float radius;
        Rgba fill;
        float rim_alpha;
    };
    // A radius over half the height draws a pill of radius h / 2, and NaN does the same.
    const char* pill = "M 10 0 L 90 0 L 90 0 C 100 10 L 100 10 L 100 10 C 90 20 L 10 20 L 10 20 C 0 10 L 0 10 L 0 10 C 10 0 Z";
    // The height is 20, so a radius of 50 is held to 10. The rim's alpha is 0.14 times the fill's:
    // 0.07 for the first case. The second fill is fully transparent, yet its body and rim must
    // still be recorded.
    for (const Case c : {Case{50, {0.1f, 0.1f, 0.1f, 0.5f}, 0.14f * 0.5f}, Case{std::nanf(""), {0, 0, 0, 0}, 0.0f}}) {
        RecordingFrame frame;
        draw_card(frame, 0, 0, 100, 20, c.radius, c.fill);
        const auto bodies = testing::fills_coloured(frame, c.fill);
        ASSERT_EQ(bodies.size(), 1u) << c.radius;
        EXPECT_EQ(testing::describe_ends(bodies[0].path), pill) << c.radius;
        const auto rims = rims_of(frame, bodies[0]);
        ASSERT_EQ(rims.size(), 1u) << c.radius;
        EXPECT_EQ(rims[0].stroke.colour, (Rgba{1, 1, 1, c.rim_alpha})) << c.radius;
        EXPECT_FLOAT_EQ(rims[0].stroke.width, 1.0f);
        EXPECT_EQ(rims[0].stroke.cap, LineCap::Butt);
        EXPECT_LT(testing::draw_index(frame, bodies[0]), testing::draw_index(frame, rims[0]));  // the rim on top
    }
}

// The three routines share one frame, so each result is found by something only it has: the swatch
// by colour, the divider by path, the text by content.
TEST(BroadcastChrome, SwatchValueTextAndDivider) {
    RecordingFrame frame;
    draw_accent_swatch(frame, 10, 10, 8, {1, 0, 0, 0.6f});
    draw_value_text(frame, "42", 5, 6, {1, 1, 1, 1}, 18, HAlign::Right, VAlign::Bottom);
    draw_divider(frame, 0, 30, 100, 30, {1, 1, 1, 0.2f}, 1.0f);
    const auto swatches = testing::fills_coloured(frame, {1, 0, 0, 0.6f});
    ASSERT_EQ(swatches.size(), 1u);
    // The swatch spans 10 to 18 on both axes, with corners of radius 2.
    EXPECT_EQ(testing::describe_ends(swatches[0].path),
              "M 12 10 L 16 10 L 16 10 C 18 12 L 18 16 L 18 16 C 16 18 L 12 18 L 12 18 C 10 16 L 10 12 L 10 12 C 12 10 Z");
    const auto rims = rims_of(frame, swatches[0]);
    ASSERT_EQ(rims.size(), 1u);
    EXPECT_FLOAT_EQ(rims[0].stroke.colour.a, 0.35f * 0.6f);
    const auto dividers =
        testing::strokes_where(frame, [](const StrokeOp& o) { return testing::describe(o.path) == "M 0 30 L 100 30"; });
    ASSERT_EQ(dividers.size(), 1u);
    EXPECT_EQ(dividers[0].stroke.colour, (Rgba{1, 1, 1, 0.2f}));
    EXPECT_EQ(testing::texts(frame), std::vector<std::string>{"42"});
    const TextRun run = testing::run_of(frame, "42");
    EXPECT_EQ(run.font, Font::named("Inter", FontWeight::SemiBold));
    EXPECT_EQ(run.h_align, HAlign::Right);
    EXPECT_EQ(run.v_align, VAlign::Bottom);
    // Neither the font nor this line height is passed in the call above; draw_value_text supplies
    // both.
    EXPECT_FLOAT_EQ(run.line_height, 1.2f);
}

TEST(BroadcastChrome, DeltaIndicatorStates) {
    struct Case {
        std::uint8_t trend;
        Rgba colour;
        const char* outline;
    };
    // At size 10 the tip lies 3.4 from the centre and the base 2.8 on the other side. y grows
    // downwards, so the tip at -3.4 points up. The alpha of 0.5 is the last argument of the call.
    const Case cases[] = {
        {0, {0.3f, 0.8f, 0.4f, 0.5f}, "M 0 -3.4 L 3.4 2.8 L -3.4 2.8 Z"},
        {2, {0.9f, 0.35f, 0.35f, 0.5f}, "M -3.4 -2.8 L 3.4 -2.8 L 0 3.4 Z"},
        {3, {0.9f, 0.35f, 0.35f, 0.5f}, "M -3.4 -2.8 L 3.4 -2.8 L 0 3.4 Z"},  // unknown values point down
        {1, {0.7f, 0.7f, 0.72f, 0.5f}, nullptr},
    };
    for (const auto& c : cases) {
        RecordingFrame frame;
        draw_delta_indicator(frame, static_cast<DeltaTrend>(c.trend), 0, 0, 10, 0.5f);
        // One shape in the state's colour, nothing else.
        const auto fills = testing::fills_coloured(frame, c.colour);
        ASSERT_EQ(fills.size(), 1u) << int(c.trend);
        // The one matching fill must also be the frame's only operation, so an added rim or shadow
        // would fail here.
        EXPECT_EQ(fills.size(), frame.ops().size()) << int(c.trend);
        if (c.outline) {
            EXPECT_EQ(testing::describe(fills[0].path), c.outline) << int(c.trend);
        } else {
            // Only the start of the path is compared. With cx = 0 and s = 10, -3.2 + r = -2.65
            // gives a corner radius of 0.55.
            EXPECT_EQ(testing::describe_ends(fills[0].path).substr(0, 10), "M -2.65 -0");  // the pill from cx - 0.32 s + r
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing::broadcast_chrome
