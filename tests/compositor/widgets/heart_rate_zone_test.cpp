#include "compositor/widgets/heart_rate_zone.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "compositor/drawing/recording_frame.h"
#include "compositor/graphs/hr_graph.h"
#include "compositor/widgets/widget_fonts.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using hr_graph::HEART_RATE_ZONES;
using style::MetricStyle;
using testing::texts;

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
        EXPECT_EQ(z.color, HEART_RATE_ZONES[c.zone - 1].colour);
    }
}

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
    for (std::uint8_t max_hr : {0, 190}) {
        RecordingFrame hidden;
        draw_heart_rate_zone(hidden, {0, 0, 200, 100}, 140, max_hr, 0.0f, {.style = MetricStyle::GradientRing});
        EXPECT_TRUE(hidden.ops().empty());
    }
}

TEST(HeartRateZoneTest, GradientRingTextsAndBar) {
    RecordingFrame f;
    draw_heart_rate_zone(f, {10, 20, 300, 200}, 200, 190, 1.0f, {.style = MetricStyle::GradientRing});
    const auto t = texts(f);
    for (const char* want : {"HEART RATE", "bpm", "Zone 5", "VO2max", "200", "105%", "MAX"}) EXPECT_TRUE(has(t, want)) << want;
    const TextRun value = testing::run_of(f, "105%");
    EXPECT_FLOAT_EQ(value.position.x, 10 + 0.93f * 300);
    EXPECT_EQ(value.font, default_font());

    // Panel halo, panel, track, four dim segments, the glow and the lit one.
    const auto fills = f.ops_of<FillOp>();
    ASSERT_EQ(fills.size(), 9u);
    const auto dim =
        std::count_if(fills.end() - 6, fills.end(), [](const FillOp& op) { return std::abs(op.colour.a - 0.12f) < 1e-6f; });
    EXPECT_EQ(dim, 4);
    const RectF lit = testing::bounds(fills.back().path);
    EXPECT_NEAR(lit.y, 20 + 0.78f * 200, 1e-3);
    EXPECT_NEAR(lit.x + lit.w, 10 + 300 - 0.07f * 300, 1e-2);  // the last segment ends the bar

    RecordingFrame light;
    draw_heart_rate_zone(light, {0, 0, 300, 200}, 0, 190, 1.0f, {.style = MetricStyle::GradientRing, .dark_background = false});
    EXPECT_EQ(light.ops_of<FillOp>().size(), 7u);  // no panel
    EXPECT_TRUE(light.ops_of<StrokeOp>().empty());
    EXPECT_TRUE(has(texts(light), "0") && has(texts(light), "Zone 1") && has(texts(light), "0%"));
}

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
        const auto fills = f.ops_of<FillOp>();
        ASSERT_EQ(fills.size(), 1u + 5u + 1u);  // panel, five lamps and one glow
        const auto alpha = [&](float a) {
            return std::count_if(fills.begin() + 1, fills.end(),
                                 [&](const FillOp& op) { return std::abs(op.colour.a - a) < 1e-6f; });
        };
        EXPECT_EQ(alpha(0.4f), c.lit_glow + c.unlit) << int(c.zone);  // the glow and the unlit lamps share 0.4
        EXPECT_EQ(alpha(0.2f), c.dim) << int(c.zone);
        EXPECT_TRUE(has(texts(f), "150") && has(texts(f), "85%"));
    }
    struct Radius {
        float h, r;
    };
    for (const Radius c : {Radius{40, 2.4f}, Radius{200, 4.0f}}) {
        RecordingFrame f;
        const auto& z = HEART_RATE_ZONES[0];
        draw_heart_rate_zone_segmented_led(f, {0, 0, 300, c.h}, 60, {z.name, z.colour, 30, 1}, 1.0f,
                                           ElementStyleContext::default_context(), false, false);
        const Path lamp = f.ops_of<FillOp>().back().path;  // the last, unlit lamp
        const RectF b = testing::bounds(lamp);
        EXPECT_NEAR(b.h, 0.12f * c.h, 1e-3);
        EXPECT_NEAR(lamp.points().front().x - b.x, c.r, 1e-3) << c.h;  // the top edge starts after the corner
    }
}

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

    // The card, segments 1-3 dim, segment 4 and its glow, segment 5 dim.
    const auto fills = f.ops_of<FillOp>();
    ASSERT_EQ(fills.size(), 7u);
    const float lefts[] = {21, 73, 125, 177};
    for (int i = 0; i < 4; ++i) {
        const RectF b = testing::bounds(fills[1 + i].path);
        EXPECT_NEAR(b.x, lefts[i], 1e-3);
        EXPECT_NEAR(b.w, 50, 1e-3);
        EXPECT_NEAR(b.y, 156, 1e-3);
        EXPECT_NEAR(b.h, 9, 1e-3);
    }
    EXPECT_EQ(fills[4].colour, z4.colour);  // the current zone at full alpha, then its glow
    EXPECT_FLOAT_EQ(fills[5].colour.a, 0.3f);
    EXPECT_FLOAT_EQ(fills[6].colour.a, 0.15f);

    RecordingFrame plain;
    draw_heart_rate_zone(plain, {0, 0, 300, 200}, 150, 190, 1.0f, {.style = MetricStyle::Anime, .dark_background = false});
    EXPECT_EQ(plain.ops_of<FillOp>().size(), 6u);  // no card
    EXPECT_TRUE(plain.ops_of<StrokeOp>().empty());
}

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
        const auto fills = f.ops_of<FillOp>();
        ASSERT_EQ(fills.size(), 20u) << c.percent;
        // The first lit segment starts as faint as an unlit one, so look at the last lit and the first unlit.
        for (std::size_t i = c.lit; i < fills.size(); ++i) EXPECT_EQ(fills[i].colour, (Rgba{1, 1, 1, 0.15f})) << i;
        if (c.lit > 0) {
            const Rgba last = fills[c.lit - 1].colour;
            EXPECT_NEAR(last.r, z.colour.r, 1e-6);
            EXPECT_NEAR(last.b, z.colour.b, 1e-6);
            EXPECT_FLOAT_EQ(last.a, 1.0f);
        }
        EXPECT_TRUE(testing::all_finite(f));
    }
    RecordingFrame f;
    draw_heart_rate_zone(f, {0, 0, 240, 100}, 142, 190, 1.0f, {.style = MetricStyle::Cyberpunk});
    const auto t = texts(f);
    EXPECT_TRUE(has(t, "Z3") && has(t, "75%") && has(t, "142 BPM  Tempo"));
    EXPECT_EQ(testing::run_of(f, "Z3").colour, HEART_RATE_ZONES[2].colour);

    RecordingFrame narrow;
    draw_heart_rate_zone_cyberpunk(narrow, {0, 0, 4, 100}, 140, {z.name, z.colour, 10, 3}, 1.0f, true,
                                   ElementStyleContext::default_context());
    EXPECT_EQ(narrow.ops_of<FillOp>().size(), 2u);  // the square background and one segment
}

}  // namespace
}  // namespace corvanta::compositor::drawing
