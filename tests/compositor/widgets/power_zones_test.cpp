/*
 * Draws the power-zone card into a RecordingFrame, which keeps the drawing operations, and checks
 * the texts, fills and strokes that come out. Watts and FTP go in; their share picks one of seven
 * zones, whose name, number and colour then appear in the texts and in a row of segments. The
 * first test asks power_zone_info directly and the others go through draw_power_zones. Segments
 * are found by their place and size or by their colour, so the expected numbers belong to the
 * rectangle given to each draw.
 */
#include "compositor/widgets/power_zones.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>

#include "compositor/drawing/recording_frame.h"
#include "compositor/graphs/power_graph.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using power_graph::zones::POWER_ZONES;
using style::MetricStyle;
using testing::texts;

// Matches a whole text run, not a part of one: "Z4" is not found in "Zone 4", nor "250" in "250W
// Threshold".
bool has(const std::vector<std::string>& all, const std::string& t) { return std::find(all.begin(), all.end(), t) != all.end(); }

// A zone's lower limit belongs to that zone: 137.5 / 250 = 0.55 is already zone 2 and 375 / 250 =
// 1.5 is zone 7, while 374 / 250 = 1.496 stays in zone 6. NaN compares false with any limit, and
// the answer expected for it is the last zone.
TEST(PowerZonesTest, ZoneOfShare) {
    struct Case {
        float watts, ftp;
        std::uint8_t zone;
        const char* name;
    };
    const Case cases[] = {
        {0, 250, 1, "Recovery"}, {137.5f, 250, 2, "Endurance"}, {250, 250, 4, "Threshold"},
        {375, 250, 7, "Sprint"}, {374, 250, 6, "Anaerobic"},    {std::nanf(""), 250, 7, "Sprint"},
    };
    for (const auto& c : cases) {
        const PowerZoneInfo z = power_zone_info(c.watts, c.ftp);
        EXPECT_EQ(z.zone, c.zone) << c.watts;
        EXPECT_EQ(z.name, c.name) << c.watts;
        // Zones count from 1 and the table from 0.
        EXPECT_EQ(z.color, POWER_ZONES[c.zone - 1].colour);
    }
}

// An FTP of 0 or NaN gives no share to work with. The looks here answer with a panel asking for
// the FTP, except Editorial, and none of them may show a zone tag for the 250 W.
TEST(PowerZonesTest, MissingFtpByLook) {
    struct Case {
        MetricStyle style;
        float ftp;
        bool panel;
    };
    const Case cases[] = {{MetricStyle::Modern, 0, true},
                          {MetricStyle::Cyberpunk, 0, true},
                          {MetricStyle::VoxelLuxe, 0, true},
                          {MetricStyle::Editorial, 0, false},
                          {MetricStyle::Cyberpunk, std::nanf(""), true}};
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_power_zones(f, {0, 0, 200, 100}, 250, c.ftp, 1.0f, {.style = c.style});
        const auto t = texts(f);
        EXPECT_EQ(has(t, "Power Zones") && has(t, "Set FTP in Inspector"), c.panel) << static_cast<int>(c.style);
        EXPECT_FALSE(has(t, "Z4"));
    }
    // Opacity 0 wins over the missing FTP: not even the panel is drawn.
    RecordingFrame hidden;
    draw_power_zones(hidden, {0, 0, 200, 100}, 250, 0, 0.0f, {.style = MetricStyle::Modern});
    EXPECT_TRUE(hidden.ops().empty());
}

// The bar reaches past FTP: 100 % lights 23 of the 34 segments, and 200 % stops at 34. A small
// effort still lights one: 6 / 250 = 2.4 % gives one segment and the text 2 %, while 0 W lights
// none.
TEST(PowerZonesTest, CyberpunkCard) {
    struct Case {
        float watts;
        std::size_t lit;
        const char* share;
        const char* detail;
    };
    // 400 x 100: segments 7.7 wide at a pitch of 11, 34 of them.
    const Case cases[] = {{0, 0, "0% FTP", "0W  Recovery"},
                          {250, 23, "100% FTP", "250W  Threshold"},
                          {500, 34, "200% FTP", "500W  Sprint"},
                          {6, 1, "2% FTP", "6W  Recovery"}};
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_power_zones(f, {10, 0, 400, 100}, c.watts, 250, 1.0f, {.style = MetricStyle::Cyberpunk});
        const auto t = texts(f);
        EXPECT_TRUE(has(t, c.share) && has(t, c.detail)) << c.watts;
        EXPECT_EQ(testing::fills_where(f,
                                       [](const FillOp& o) {
                                           return testing::bounds(o.path) == RectF{10, 0, 400, 100};
                                       })
                      .size(),
                  1u);                                           // the square background
        const auto segments = testing::fills_in_row(f, 64, 22);  // left to right
        // Has to be an ASSERT: the checks below index up to segment 33 and would run past the end
        // of a shorter row.
        ASSERT_EQ(segments.size(), 34u);                         // the count is the behaviour: as many as the width holds
        // Starts at the first unlit segment: with 23 lit it covers indexes 23 to 33, with 34 lit
        // it covers nothing.
        for (std::size_t i = c.lit; i < segments.size(); ++i) EXPECT_FLOAT_EQ(segments[i].colour.a, 0.15f) << i;
        if (c.lit > 0) {
            EXPECT_FLOAT_EQ(segments[c.lit - 1].colour.a, 1.0f) << c.watts;  // the last lit one at full strength
        }
        // The card starts at x = 10 and the bar 12 inside it, so the bar has to move with the
        // rectangle.
        EXPECT_NEAR(testing::bounds(segments[0].path).x, 10 + 12, 1e-3);
    }
    // A palette other than the default colours the tag from the palette, not the zone.
    ElementStyleContext ctx = ElementStyleContext::default_context();
    // This id names no palette, and the tag then keeps the zone's own colour; index 3 is zone 4.
    ctx.palette_id = "no such palette";
    RecordingFrame unknown;
    draw_power_zones(unknown, {0, 0, 400, 100}, 250, 250, 1.0f, {.style = MetricStyle::Cyberpunk, .context = &ctx});
    EXPECT_EQ(testing::run_of(unknown, "Z4").colour, POWER_ZONES[3].colour);
}

// On the 400 px card the bar starts at 28 and is 344 wide, which leaves 28 at the right too. Six
// gaps part the seven segments: 12 / 6 = 2 px, or 14.4 / 6 = 2.4 px for GradientRing, so a segment
// is 332 / 7 = 47.43 or 329.6 / 7 = 47.09 px wide.
TEST(PowerZonesTest, ModernAndGradientRingCards) {
    struct Case {
        MetricStyle style;
        bool dark;
        std::size_t backgrounds;  // fills under the card's corner
        float segment_w, segment_h;
    };
    // Without the dark background no fill lies at {1, 1} and the border is missing too, so 7
    // strokes remain where a dark card has 8.
    const Case cases[] = {
        {MetricStyle::Modern, true, 1, (344.0f - 12.0f) / 7.0f, 9},
        {MetricStyle::Anime, false, 0, (344.0f - 12.0f) / 7.0f, 9},
        {MetricStyle::GradientRing, true, 2, (344.0f - 14.4f) / 7.0f, 10},
        {MetricStyle::GradientRing, false, 0, (344.0f - 14.4f) / 7.0f, 10},
    };
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_power_zones(f, {0, 0, 400, 200}, 250, 250, 1.0f, {.style = c.style, .dark_background = c.dark});
        const auto t = texts(f);
        for (const char* want : {"POWER", "watts", "250", "100%", "Zone 4", "THRESHOLD", "FTP"})
            EXPECT_TRUE(has(t, want)) << want << " style " << static_cast<int>(c.style);
        EXPECT_EQ(testing::fills_at(f, {1, 1}).size(), c.backgrounds) << static_cast<int>(c.style);
        // The card's border, and an edge round every segment.
        EXPECT_EQ(f.ops_of<StrokeOp>().size(), (c.dark ? 1u : 0u) + 7u);
        // Seven segments from the left of the bar at 78 % of the height; the fourth, current one glows.
        const auto row = testing::fills_in_row(f, 156, c.segment_h);
        std::vector<FillOp> segments;
        std::copy_if(row.begin(), row.end(), std::back_inserter(segments),
                     [](const FillOp& o) { return testing::bounds(o.path).w < 100; });  // not the track under them
        ASSERT_EQ(segments.size(), 7u) << static_cast<int>(c.style);
        const RectF first = testing::bounds(segments[0].path);
        EXPECT_NEAR(first.x, 28, 1e-3) << static_cast<int>(c.style);
        EXPECT_NEAR(first.w, c.segment_w, 1e-3);
        // The card's own fills also lie around the fourth segment and are counted with its glow: 1
        // + 1 for dark Modern, 2 + 1 for dark GradientRing, 0 + 1 on the light cards.
        EXPECT_EQ(testing::fills_around(f, testing::bounds(segments[3].path)).size(), c.backgrounds + 1u)
            << static_cast<int>(c.style);  // its glow
    }
    RecordingFrame rounding;
    // Halves round up in both texts: 199.5 W shows as 200, and 199.5 / 228 = 87.5 % as 88 %.
    draw_power_zones(rounding, {0, 0, 400, 200}, 199.5f, 228, 1.0f, {.style = MetricStyle::Modern});
    EXPECT_TRUE(has(texts(rounding), "200") && has(texts(rounding), "88%"));

    RecordingFrame icons;
    // Icons take the place of the two labels; the unit and the zone's name stay as text.
    draw_power_zones(icons, {0, 0, 400, 200}, 250, 250, 1.0f, {.style = MetricStyle::GradientRing, .icon_labels = true});
    EXPECT_FALSE(has(texts(icons), "POWER") || has(texts(icons), "FTP"));
    EXPECT_TRUE(has(texts(icons), "watts") && has(texts(icons), "THRESHOLD"));
}

// Lamps below the current zone are dim, those above it unlit, and the current one is neither, so
// dim + unlit is 6 in each case. 249.5 / 250 = 99.8 % is zone 4: three dim, three unlit, with the
// texts rounded to 250 and 100 %.
TEST(PowerZonesTest, LedSegments) {
    struct Case {
        float watts;  // at FTP 250
        std::size_t dim, unlit;
        const char* value;
        const char* percent;
        const char* name;
    };
    const Case cases[] = {
        {100, 0, 6, "100", "40%", "Recovery"}, {249.5f, 3, 3, "250", "100%", "Threshold"}, {400, 6, 0, "400", "160%", "Sprint"}};
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_power_zones(f, {0, 0, 400, 200}, c.watts, 250, 1.0f, {.style = MetricStyle::SegmentedLed});
        const auto t = texts(f);
        for (const char* want : {"POWER", "watts", "FTP", c.value, c.percent, c.name}) EXPECT_TRUE(has(t, want)) << want;
        const auto lamps = testing::fills_in_row(f, 0.76f * 200, 0.12f * 200);
        ASSERT_EQ(lamps.size(), 7u);
        // std::count_if returns a signed number; the cast matches it to the unsigned counts in the
        // cases.
        const auto count = [&](auto pred) { return static_cast<std::size_t>(std::count_if(lamps.begin(), lamps.end(), pred)); };
        EXPECT_EQ(count([](const FillOp& op) { return std::abs(op.colour.a - 0.2f) < 1e-6f; }), c.dim) << c.watts;
        EXPECT_EQ(count([](const FillOp& op) { return op.colour.r == 0.2f && op.colour.b == 0.22f; }), c.unlit) << c.watts;
    }
    struct Radius {
        // The radius r is held to 4, to half the lamp's width and to half its height. At 400 x 40
        // the height decides: a lamp is 0.12 * 40 = 4.8 high, which gives 2.4.
        float w, h, r;
    };
    // Lamp width (0.9 w - 0.09 w) / 7: 40 px wide gives 4.63 (radius its half), 400 x 200 stops at 4.
    for (const Radius c : {Radius{40, 200, 0.5f * (0.81f * 40) / 7}, Radius{400, 200, 4.0f}, Radius{400, 40, 2.4f}}) {
        RecordingFrame f;
        // 100 W of 250 is zone 1, so the last lamp is unlit and can be found by the unlit grey.
        draw_power_zones(f, {0, 0, c.w, c.h}, 100, 250, 1.0f, {.style = MetricStyle::SegmentedLed});
        const auto unlit = testing::left_to_right(
            testing::fills_where(f, [](const FillOp& o) { return o.colour.r == 0.2f && o.colour.b == 0.22f; }));
        ASSERT_FALSE(unlit.empty());
        const Path lamp = unlit.back().path;  // the last lamp
        // The lamp's path starts where its corner ends, one radius to the right of its left edge.
        EXPECT_NEAR(testing::first_point(lamp).x - testing::bounds(lamp).x, c.r, 1e-3) << c.w << "x" << c.h;
    }
    RecordingFrame icons;
    draw_power_zones(icons, {0, 0, 400, 200}, 100, 250, 1.0f, {.style = MetricStyle::SegmentedLed, .icon_labels = true});
    EXPECT_FALSE(has(texts(icons), "POWER") || has(texts(icons), "FTP"));
    EXPECT_TRUE(has(texts(icons), "watts"));
}

}  // namespace
}  // namespace corvanta::compositor::drawing
