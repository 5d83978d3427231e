/*
 * Draws the LED banner, meter and result card into a RecordingFrame, then checks the fills and
 * text runs it recorded rather than pixels. The tests look up operations by exact text, colour or
 * bounds, and compare draw order where one shape must lie over another. The banner tests call the
 * drawing function directly, while the result tests go through one helper that builds the entry
 * and config and hands back the frame. A frame keeps adding operations until it is cleared, so
 * each check needs a fresh or cleared one.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/segment_overlay/components/banner.h"
#include "compositor/segment_overlay/components/led_meter.h"
#include "compositor/segment_overlay/components/result.h"
#include "compositor/segment_overlay/fixtures.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::segment_overlay::components {
namespace {

using drawing::FillOp;
using drawing::Rgba;
using drawing::RecordingFrame;
using drawing::TextOp;

// The limit counts characters, not bytes. At 29 characters the name becomes its first 25 plus
// three dots, 28 again; for the accented name those 25 letters are 50 bytes, hence the substr(0,
// 50).
TEST(LedBanner, NamesOfTwentyEightCharactersStayWhole) {
    const std::string ascii28(28, 'a');
    const std::string ascii29(29, 'b');
    std::string accented;
    for (int i = 0; i < 28; ++i) accented += "\xC3\xA9";  // 28 x "é": 56 bytes, still whole
    EXPECT_EQ(banner::led::banner_name(ascii28), ascii28);
    EXPECT_EQ(banner::led::banner_name(ascii29), std::string(25, 'b') + "...");
    EXPECT_EQ(banner::led::banner_name(accented), accented);
    EXPECT_EQ(banner::led::banner_name(accented + "\xC3\xA9"), accented.substr(0, 50) + "...");
    // A long invalid name is cut without a stall and without half characters.
    const auto cut = banner::led::banner_name(std::string(10'000, '\xFF'));
    // 25 kept characters and three dots make 28, so the limit also holds for bytes that are not
    // valid UTF-8.
    EXPECT_EQ(utf8_scalar_count(cut), 28u);
}

TEST(LedBanner, BadgeFollowsTheGradeOnly) {
    // The cases sit on the edges: 3.0 still has no badge while 3.01 has one, and 4.5, 6, 8 and 10
    // already belong to the steeper category. A descent of -12 gets none, so the sign counts and
    // not just the steepness.
    const struct {
        float g;
        const char* badge;
    } cases[] = {{3.0f, ""}, {3.01f, "CAT4"}, {4.5f, "CAT3"}, {6.0f, "CAT2"}, {8.0f, "CAT1"}, {10.0f, "HC"}, {-12.0f, ""}};
    for (const auto& c : cases) EXPECT_EQ(banner::led::category_from_grade(c.g), c.badge) << c.g;

    auto e = test::segments::entry();
    e.average_grade = 4.5f;
    // With the stored category at 0, a CAT3 badge can only come from the 4.5% grade.
    e.climb_category = 0;
    BannerConfig config;  // category switch off: the badge shows anyway
    config.show_gradient = true;
    SegmentColors colours;
    colours.progress_fill = {0.2f, 1.0f, 0.4f, 0.5f};
    RecordingFrame f;
    banner::led::draw_led_banner(f, e, config, colours, 0, 0, 1000, 100, 0.8f, true);
    const auto badge = drawing::testing::runs_of(f, "CAT3");
    ASSERT_EQ(badge.size(), 1u);
    // The fill colour's alpha of 0.5 times the 0.8 passed to the draw gives 0.4.
    EXPECT_FLOAT_EQ(badge[0].colour.a, 0.4f);
    EXPECT_EQ(drawing::testing::runs_of(f, "+4.5% AVG").size(), 1u);
}

TEST(LedBanner, NoDetailsLineWithoutParts) {
    auto e = test::segments::entry();
    // A grade this close to flat gives no gradient part even with its switch on, and with no other
    // part the whole line is left out.
    e.average_grade = 0.05f;
    BannerConfig config;
    config.show_gradient = true;
    RecordingFrame f;
    banner::led::draw_led_banner(f, e, config, {}, 0, 0, 1000, 100, 1.0f, true);
    const auto name = e.name;
    EXPECT_EQ(drawing::testing::sorted_texts(f), (std::vector<std::string>{name, name, "SEGMENT"}));  // and its shadow
    config.show_distance = true;
    e.average_grade = -3.5f;
    // Without clearing, the first draw's texts would be listed along with the second's.
    f.clear();
    banner::led::draw_led_banner(f, e, config, {}, 0, 0, 1000, 100, 1.0f, true);
    EXPECT_EQ(drawing::testing::sorted_texts(f), (std::vector<std::string>{"1.0 km   -3.5% AVG", name, name, "SEGMENT"}));
}

// Bounds are compared exactly, which works here because the meter's positions and sizes are whole
// pixels that a float holds without rounding.
std::vector<FillOp> fills_with_bounds(const RecordingFrame& f, const drawing::RectF& r) {
    return drawing::testing::fills_where(f, [&](const FillOp& o) { return drawing::testing::bounds(o.path) == r; });
}

TEST(LedMeter, LightsCeilingOfEightTimesLevel) {
    const Rgba base{0.2f, 0.8f, 1.0f, 0.5f};
    // 0.01 x 8 = 0.08 rounds up to one light, so any small level here shows something. NaN lights
    // none and 7.0 is held to the eight there are.
    const struct {
        float level;
        int lit;
    } cases[] = {{0.0f, 0}, {0.01f, 1}, {0.5f, 4}, {1.0f, 8}, {NAN, 0}, {7.0f, 8}};
    for (const auto& c : cases) {
        RecordingFrame f;
        drawing::draw_led_meter(f, 10, 0, 94, 8, c.level, base, 1.0f);
        const auto fills = f.ops_of<FillOp>();
        // A lit segment adds its glow.
        EXPECT_EQ(fills.size(), 8u + static_cast<std::size_t>(c.lit)) << c.level;
    }
    // Segments 10 px wide every 12 px, each lit one over a glow a pixel wider all round: the first
    // five in the base colour at its own alpha, then two amber and one red.
    RecordingFrame full;
    // Eight segments of 10 px and seven gaps of 2 px fill the 94 px width exactly.
    drawing::draw_led_meter(full, 10, 0, 94, 8, 1.0f, base, 1.0f);
    const Rgba amber{1.0f, 0.7f, 0.2f, 1.0f}, red{1.0f, 0.3f, 0.2f, 1.0f};
    const Rgba colours[] = {base, base, base, base, base, amber, amber, red};
    for (int i = 0; i < 8; ++i) {
        const float x = 10.0f + 12.0f * static_cast<float>(i);
        const auto segment = fills_with_bounds(full, {x, 0, 10, 8});
        const auto glow = fills_with_bounds(full, {x - 1, -1, 12, 10});
        ASSERT_EQ(segment.size(), 1u) << i;
        ASSERT_EQ(glow.size(), 1u) << i;
        EXPECT_EQ(segment[0].colour, colours[i]) << i;
        EXPECT_EQ(glow[0].colour, (Rgba{colours[i].r, colours[i].g, colours[i].b, 0.3f})) << i;  // glows ignore the base alpha
        // The glow has to be drawn first, or it would tint the segment it surrounds.
        EXPECT_LT(drawing::testing::draw_index(full, glow[0]), drawing::testing::draw_index(full, segment[0])) << i;
    }
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::components

namespace corvanta::compositor::segment_overlay::components::result {
namespace {

using drawing::FillOp;
using drawing::RecordingFrame;
using drawing::Rgba;
using drawing::TextOp;

RecordingFrame draw_led(const SegmentResult& r, std::string name = "Col du Galibier", bool improvement = true) {
    auto e = test::segments::entry();
    e.name = std::move(name);
    ResultConfig c;
    c.show_improvement = improvement;
    RecordingFrame f;
    draw_led_result(f, e, r, c, {0, 0, 1000, 1000}, 1.0f, std::nullopt);
    return f;
}
// The last (full-alpha) copy of a text.
const TextOp* last(const std::vector<TextOp>& ops, std::string_view s) {
    // Searching from the back finds the copy drawn on top, whose colour is the one to check. No
    // match gives null, which the tests also use to show that a text is absent.
    const auto it = std::find_if(ops.rbegin(), ops.rend(), [&](const TextOp& t) { return t.run.content == s; });
    return it == ops.rend() ? nullptr : &*it;
}

TEST(LedResult, UpperCasesTheNameInFull) {
    EXPECT_TRUE(last(draw_led({}).ops_of<TextOp>(), "COL DU GALIBIER"));
    // The literal is split because a hex escape takes in every hex digit that follows, so an "e"
    // right after \x9F would become part of the number. The sharp s grows to two letters in
    // capitals.
    EXPECT_TRUE(last(draw_led({},
                              "Stra\xC3\x9F"
                              "e")
                         .ops_of<TextOp>(),
                     "STRASSE"));
}

TEST(LedResult, KomWinsAndPlainCardsLeaveTheBandOut) {
    SegmentResult both;
    both.is_pr = true;
    both.is_kom = true;
    const auto texts = draw_led(both).ops_of<TextOp>();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](auto& t) { return t.run.content == "KING OF THE MOUNTAIN"; }),
              4 + 2);  // glowing headline, then the band text and its shadow
    EXPECT_FALSE(last(texts, "PERSONAL BEST"));

    const auto plain = draw_led({});
    const auto* head = last(plain.ops_of<TextOp>(), "SEGMENT COMPLETE");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->run.h_align, drawing::HAlign::Center);
    EXPECT_EQ(head->run.colour, (Rgba{0.6f, 0.5f, 0.2f, 0.7f}));
    // Scanlines every 3 px reach the bottom edge: the lowest is the card-wide line at y = 999.
    const auto lowest = drawing::testing::fills_where(plain, [](const FillOp& o) {
        return drawing::testing::bounds(o.path) == drawing::RectF{0, 999, 1000, 1};
    });
    // 999 is 333 x 3, the last multiple of 3 inside a card 1000 px high.
    EXPECT_EQ(lowest.size(), 1u);
}

TEST(LedResult, PillsAndRows) {
    SegmentResult r;
    // Half a millisecond ahead reads as a match, not as a new best.
    r.delta_vs_previous_pr = -0.0005f;
    EXPECT_TRUE(last(draw_led(r).ops_of<TextOp>(), "MATCHED PR!"));
    r.delta_vs_previous_pr = 3.0f;
    const auto* value = last(draw_led(r).ops_of<TextOp>(), "+0:03");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->run.colour, (Rgba{1.0f, 0.35f, 0.3f, 1}));

    r.comparison = state::SegmentResultSummary{};
    r.comparison->power = {500.0f, std::nullopt};
    r.comparison->cadence = {90.6f, 90.4f};
    const auto f = draw_led(r, "x", false);
    const auto texts = f.ops_of<TextOp>();
    EXPECT_FALSE(last(texts, "HR"));
    // The difference of 0.2 is what gets rounded, giving +0. Rounding both cadences first would
    // give 91 - 90 = +1.
    EXPECT_EQ(last(texts, "+0")->run.colour.g, 0.4f);  // neutral
    // 500 W fills all eight power segments; 90.6 rpm of 120 lights seven cadence ones, five of them amber.
    const auto fills = f.ops_of<FillOp>();
    // Counting the glows, known by their alpha of 0.3, counts lit segments only. 90.6 / 120 x 8 =
    // 6.04 rounds up to seven, but the last two lit have the warning colour, so each meter adds
    // five.
    EXPECT_EQ(std::count_if(fills.begin(), fills.end(),
                            [](auto& o) {
                                return o.colour == Rgba{1.0f, 0.78f, 0.2f, 0.3f};
                            }),
              5 + 5);
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::components::result
