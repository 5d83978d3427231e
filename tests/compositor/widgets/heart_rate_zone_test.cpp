/*
 * Checks how a heart rate is placed in one of five zones and how several looks draw the result.
 * Drawings go into a RecordingFrame, whose fills, strokes and texts are then searched by position,
 * colour or bounds. Some tests enter through draw_heart_rate_zone, which takes the raw rate and
 * maximum and picks the look from the style; others call one look directly with a ready-made zone,
 * which lets in fractional rates and unusual percentages. Each drawing needs a fresh frame,
 * because the counts cover everything recorded in it.
 */
#include "compositor/widgets/heart_rate_zone.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

#include "compositor/drawing/recording_frame.h"
#include "compositor/graphs/hr_graph.h"
#include "compositor/widgets/widget_fonts.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using hr_graph::HEART_RATE_ZONES;
using style::MetricStyle;
using testing::texts;

// Matches a whole string wherever it was drawn, so these checks do not depend on the order of the
// texts.
bool has(const std::vector<std::string>& all, const std::string& t) { return std::find(all.begin(), all.end(), t) != all.end(); }

TEST(HeartRateZoneTest, ZoneOfShare) {
    struct Case {
        std::uint8_t bpm, max_hr, zone;
        const char* name;
    };
    const Case cases[] = {
        {0, 190, 1, "Recovery"},    {113, 190, 1, "Recovery"}, {114, 190, 2, "Endurance"},
        {152, 190, 4, "Threshold"}, {171, 190, 5, "VO2max"},   {200, 190, 5, "VO2max"},
    };
    for (const auto& c : cases) {
        const HeartRateZoneInfo z = heart_rate_zone_info(c.bpm, c.max_hr);
        EXPECT_EQ(z.zone, c.zone) << int(c.bpm);
        EXPECT_EQ(z.name, c.name) << int(c.bpm);
        // Zones count from 1, the table from 0.
        EXPECT_EQ(z.color, HEART_RATE_ZONES[c.zone - 1].colour);
    }
}

// A maximum of 0 means none is set, so no share can be worked out. Four of these looks then show a
// titled prompt instead of the reading; Editorial does not show it. In none of them may the rate
// itself appear.
TEST(HeartRateZoneTest, MissingMaximumAndHiddenByLook) {
    struct Case {
        MetricStyle style;
        bool panel;
    };
    const Case cases[] = {{MetricStyle::GradientRing, true},
                          {MetricStyle::Modern, true},
                          {MetricStyle::VoxelLuxe, true},
                          {MetricStyle::RetroPixel, true},
                          {MetricStyle::Editorial, false}};
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_heart_rate_zone(f, {0, 0, 200, 100}, 140, 0, 1.0f, {.style = c.style});
        const auto t = texts(f);
        EXPECT_EQ(has(t, "HR Zones") && has(t, "Set Max HR in Inspector"), c.panel) << static_cast<int>(c.style);
        EXPECT_FALSE(has(t, "140"));
    }
    // Zero opacity must leave the frame empty on both routes, the prompt for a missing maximum and
    // the normal reading.
    for (std::uint8_t max_hr : {0, 190}) {
        RecordingFrame hidden;
        draw_heart_rate_zone(hidden, {0, 0, 200, 100}, 140, max_hr, 0.0f, {.style = MetricStyle::GradientRing});
        EXPECT_TRUE(hidden.ops().empty());
    }
}

// 200 of 190 is 105.3 %: the percentage is shown uncapped while the zone stays at 5. The card is
// offset by (10, 20), so a position that forgets the card's origin fails.
TEST(HeartRateZoneTest, GradientRingTextsAndBar) {
    RecordingFrame f;
    draw_heart_rate_zone(f, {10, 20, 300, 200}, 200, 190, 1.0f, {.style = MetricStyle::GradientRing});
    const auto t = texts(f);
    for (const char* want : {"HEART RATE", "bpm", "Zone 5", "VO2max", "200", "105%", "MAX"}) EXPECT_TRUE(has(t, want)) << want;
    const TextRun value = testing::run_of(f, "105%");
    EXPECT_FLOAT_EQ(value.position.x, 10 + 0.93f * 300);
    EXPECT_EQ(value.font, default_font());

    // The bar at 78 % of the height over a track as wide: four dim segments inside their zone's edge,
    // then the lit fifth over its glow.
    const auto row = testing::fills_in_row(f, 20 + 0.78f * 200, 0.05f * 200);
    // The row also holds the track, which is as wide as the whole bar; the 100 px limit drops it
    // and keeps the fifths.
    std::vector<FillOp> segments;
    std::copy_if(row.begin(), row.end(), std::back_inserter(segments),
                 [](const FillOp& o) { return testing::bounds(o.path).w < 100; });
    ASSERT_EQ(segments.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(segments[i].colour.a, 0.3f) << i;
    const RectF lit = testing::bounds(segments.back().path);
    EXPECT_FLOAT_EQ(segments.back().colour.a, 1.0f);
    EXPECT_NEAR(lit.x + lit.w, 10 + 300 - 0.07f * 300, 1e-2);  // the last segment ends the bar
    const auto glow = testing::fills_around(f, lit);
    ASSERT_FALSE(glow.empty());
    // The glow has to be recorded first, or it would cover the lit segment.
    EXPECT_LT(testing::draw_index(f, glow.back()), testing::draw_index(f, segments.back()));
    EXPECT_EQ(testing::fills_at(f, {11, 21}).size(), 2u);  // the panel over its halo at the card's corner

    // With a maximum set, a rate of 0 is an ordinary reading, Zone 1 at 0 %, and does not bring up
    // the prompt. Turning the dark background off removes the panel only.
    RecordingFrame light;
    draw_heart_rate_zone(light, {0, 0, 300, 200}, 0, 190, 1.0f, {.style = MetricStyle::GradientRing, .dark_background = false});
    EXPECT_TRUE(testing::fills_at(light, {1, 1}).empty());                              // no panel
    EXPECT_EQ(testing::fills_in_row(light, 0.78f * 200, 0.05f * 200).size(), 1u + 5u);  // the track and the segments remain
    EXPECT_EQ(light.ops_of<StrokeOp>().size(), 5u);                                     // an edge round every segment
    EXPECT_TRUE(has(texts(light), "0") && has(texts(light), "Zone 1") && has(texts(light), "0%"));
}

// Lamps below the current zone are dim at alpha 0.2, the current one is fully lit, and those above
// it are unlit at 0.4. Zone 3 therefore gives two dim, one lit and two unlit. The percentage is
// passed in separately and stays at 84.6 in all three cases, so the lamps must follow the zone
// number alone.
TEST(HeartRateZoneTest, LedLampsAndRounding) {
    struct Case {
        std::uint8_t zone;
        int lit_glow, dim, unlit;
    };
    const Case cases[] = {{1, 1, 0, 4}, {3, 1, 2, 2}, {5, 1, 4, 0}};
    for (const auto& c : cases) {
        const auto& z = HEART_RATE_ZONES[c.zone - 1];
        RecordingFrame f;
        draw_heart_rate_zone_segmented_led(f, {0, 0, 300, 200}, 149.5f, {z.name, z.colour, 84.6f, c.zone}, 1.0f,
                                           ElementStyleContext::default_context(), false, false);
        // Five lamps at 76 % of the height, 12 % tall; the glow of the lit one is larger all round.
        const auto lamps = testing::fills_in_row(f, 0.76f * 200, 0.12f * 200);
        ASSERT_EQ(lamps.size(), 5u) << int(c.zone);
        const auto alpha = [&](float a) {
            return std::count_if(lamps.begin(), lamps.end(), [&](const FillOp& op) { return std::abs(op.colour.a - a) < 1e-6f; });
        };
        EXPECT_EQ(alpha(1.0f), 1) << int(c.zone);
        EXPECT_EQ(alpha(0.2f), c.dim) << int(c.zone);
        EXPECT_EQ(alpha(0.4f), c.unlit) << int(c.zone);
        // Relies on the row running left to right, so that the index matches the zone.
        const auto& lit = lamps[c.zone - 1];
        EXPECT_EQ(lit.colour, z.colour) << int(c.zone);
        const auto glow = testing::fills_around(f, testing::bounds(lit.path));
        ASSERT_EQ(glow.size(), c.lit_glow + 1u) << int(c.zone);  // and the panel
        EXPECT_TRUE(std::any_of(glow.begin(), glow.end(), [&](const FillOp& g) {
            return g.colour == Rgba{z.colour.r, z.colour.g, z.colour.b, 0.4f};
        })) << int(c.zone);
        EXPECT_TRUE(has(texts(f), "150") && has(texts(f), "85%"));
    }
    // The corner radius is half the lamp's height, up to 4 px. At a height of 40 the lamp is 4.8
    // tall and gets 2.4; at 200 it is 24 tall, and half of that would be 12, so the limit applies.
    struct Radius {
        float h, r;
    };
    for (const Radius c : {Radius{40, 2.4f}, Radius{200, 4.0f}}) {
        RecordingFrame f;
        const auto& z = HEART_RATE_ZONES[0];
        draw_heart_rate_zone_segmented_led(f, {0, 0, 300, c.h}, 60, {z.name, z.colour, 30, 1}, 1.0f,
                                           ElementStyleContext::default_context(), false, false);
        const auto unlit = testing::left_to_right(testing::fills_where(f, [](const FillOp& o) {
            return o.colour.r == 0.2f && o.colour.b == 0.22f;  // the unlit lamps' grey
        }));
        ASSERT_EQ(unlit.size(), 4u);
        const Path lamp = unlit.back().path;  // the last lamp
        const RectF b = testing::bounds(lamp);
        EXPECT_NEAR(b.h, 0.12f * c.h, 1e-3);
        EXPECT_NEAR(lamp.points().front().x - b.x, c.r, 1e-3) << c.h;  // the top edge starts after the corner
    }
}

// Positions scale with the card: the side margin is 0.07 * 300 = 21, so the title starts at x 21
// and the value is anchored at 300 - 21 = 279. The rate of 152.5 rounds up to 153.
TEST(HeartRateZoneTest, ModernGeometry) {
    const auto& z4 = HEART_RATE_ZONES[3];
    RecordingFrame f;
    draw_heart_rate_zone_modern(f, {0, 0, 300, 200}, 152.5f, {z4.name, z4.colour, 80.0f, 4}, 1.0f,
                                ElementStyleContext::default_context(), true, false, false);
    const TextRun title = testing::run_of(f, "HEART RATE");
    EXPECT_NEAR(title.position.x, 21, 1e-3);
    EXPECT_NEAR(title.position.y, 36, 1e-3);
    EXPECT_NEAR(title.size, 21, 1e-3);
    const TextRun value = testing::run_of(f, "153");
    EXPECT_NEAR(value.position.x, 279, 1e-3);
    EXPECT_NEAR(value.position.y, 50, 1e-3);
    EXPECT_NEAR(value.size, 65, 1e-3);
    EXPECT_TRUE(has(texts(f), "80%") && has(texts(f), "Zone 4") && has(texts(f), "Threshold"));

    // Over the card, segments 1-3 dim, segment 4 at full alpha under its glow, segment 5 dim; each
    // with an edge of its colour.
    EXPECT_EQ(testing::fills_at(f, {1, 1}).size(), 1u);  // the card
    const auto segments = testing::fills_in_row(f, 156, 9);
    ASSERT_EQ(segments.size(), 5u);
    // Five segments of 50 with four gaps of 2 fill the 258 px between the margins, which makes the
    // pitch 52.
    const float lefts[] = {21, 73, 125, 177, 229};
    const float alphas[] = {0.3f, 0.3f, 0.3f, 1.0f, 0.3f};
    for (int i = 0; i < 5; ++i) {
        const RectF b = testing::bounds(segments[i].path);
        EXPECT_NEAR(b.x, lefts[i], 1e-3) << i;
        EXPECT_NEAR(b.w, 50, 1e-3) << i;
        EXPECT_FLOAT_EQ(segments[i].colour.a, alphas[i] * z4.colour.a) << i;
    }
    EXPECT_EQ(segments[3].colour, z4.colour);
    const auto glow = testing::fills_around(f, testing::bounds(segments[3].path));
    ASSERT_EQ(glow.size(), 2u);  // the card and the glow
    EXPECT_FLOAT_EQ(glow.back().colour.a, 0.3f);
    EXPECT_GT(testing::draw_index(f, glow.back()), testing::draw_index(f, segments[3]));

    RecordingFrame plain;
    draw_heart_rate_zone(plain, {0, 0, 300, 200}, 150, 190, 1.0f, {.style = MetricStyle::Anime, .dark_background = false});
    EXPECT_TRUE(testing::fills_at(plain, {1, 1}).empty());  // no card
    // No border: the strokes are the segments' edges.
    const auto edges = plain.ops_of<StrokeOp>();
    EXPECT_EQ(edges.size(), 5u);
    // A border round the card would be about 200 px tall, so the height limit tells it from a
    // segment's edge.
    for (const auto& e : edges) EXPECT_LT(testing::bounds(e.path).h, 20.0f);
}

// The percentage sets how many segments light: 75 lights half of the twenty, while 150 and 200
// both light the whole bar, so the count is clamped. A percentage that is not a number lights none
// and must not leak into any coordinate.
TEST(HeartRateZoneTest, CyberpunkSegments) {
    struct Case {
        float percent;
        std::size_t lit;
    };
    const Case cases[] = {{75, 10}, {150, 20}, {200, 20}, {0, 0}, {std::nanf(""), 0}};
    const auto& z = HEART_RATE_ZONES[2];
    for (const auto& c : cases) {
        RecordingFrame f;
        // h 100: segments 7.7 wide at a pitch of 11, so 240 px holds 20.
        draw_heart_rate_zone_cyberpunk(f, {0, 0, 240, 100}, 140, {z.name, z.colour, c.percent, 3}, 1.0f, false,
                                       ElementStyleContext::default_context());
        const auto fills = testing::fills_in_row(f, 64, 22);  // left to right
        ASSERT_EQ(fills.size(), 20u) << c.percent;            // the count is the behaviour: as many as the width holds
        // The first lit segment starts as faint as an unlit one, so look at the last lit and the first unlit.
        for (std::size_t i = c.lit; i < fills.size(); ++i) EXPECT_EQ(fills[i].colour, (Rgba{1, 1, 1, 0.15f})) << i;
        // With nothing lit, c.lit - 1 would wrap round to a huge index. Otherwise the last lit
        // segment has the zone's full colour, whether it is the tenth or the twentieth.
        if (c.lit > 0) {
            const Rgba last = fills[c.lit - 1].colour;
            EXPECT_NEAR(last.r, z.colour.r, 1e-6);
            EXPECT_NEAR(last.b, z.colour.b, 1e-6);
            EXPECT_FLOAT_EQ(last.a, 1.0f);
        }
        EXPECT_TRUE(testing::all_finite(f));
    }
    // Here the zone is worked out from the raw rate: 142 of 190 is 74.7 %, shown as 75 % and
    // placed in zone 3.
    RecordingFrame f;
    draw_heart_rate_zone(f, {0, 0, 240, 100}, 142, 190, 1.0f, {.style = MetricStyle::Cyberpunk});
    const auto t = texts(f);
    EXPECT_TRUE(has(t, "Z3") && has(t, "75%") && has(t, "142 BPM  Tempo"));
    EXPECT_EQ(testing::run_of(f, "Z3").colour, HEART_RATE_ZONES[2].colour);

    // A width of 4 is less than one 7.7 px segment, so the count would come to zero without a
    // minimum of one.
    RecordingFrame narrow;
    draw_heart_rate_zone_cyberpunk(narrow, {0, 0, 4, 100}, 140, {z.name, z.colour, 10, 3}, 1.0f, true,
                                   ElementStyleContext::default_context());
    EXPECT_EQ(testing::fills_in_row(narrow, 64, 22).size(), 1u);  // one segment still drawn
    EXPECT_EQ(testing::fills_where(narrow,
                                   [](const FillOp& o) {
                                       return testing::bounds(o.path) == RectF{0, 0, 4, 100};
                                   })
                  .size(),
              1u);  // over the square background
}

}  // namespace
}  // namespace corvanta::compositor::drawing
