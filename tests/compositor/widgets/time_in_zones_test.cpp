#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compositor/drawing/recording_frame.h"
#include "compositor/graphs/power_graph.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/time_in_zones.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using power_graph::zones::POWER_ZONES;
using style::MetricStyle;
using testing::texts;

// The last text run with this content.
TextRun run_of_last(const RecordingFrame& f, const std::string& content) {
    TextRun out;
    for (const auto& t : f.ops_of<TextOp>())
        if (t.run.content == content) out = t.run;
    return out;
}

bool has(const std::vector<std::string>& all, const std::string& t) { return std::find(all.begin(), all.end(), t) != all.end(); }

telemetry::ZoneReading reading(std::array<float, 7> seconds, float total, std::uint8_t current) {
    telemetry::ZoneReading r;
    r.zone_seconds = seconds;
    r.total_seconds = total;
    r.current_zone = current;
    return r;
}

TEST(TimeInZonesTest, PlaceholdersAndHidden) {
    struct Case {
        float ftp;
        bool sample;
        const char* message;
        Rgba colour;
    };
    const Rgba accent{0.1f, 0.2f, 0.3f, 0.5f};
    const Case cases[] = {{0, true, "Set FTP in Inspector", accent},
                          {std::nanf(""), false, "Set FTP in Inspector", accent},
                          {250, false, "--", {0.86f, 0.86f, 0.87f, 0.6f}}};
    for (const auto& c : cases) {
        RecordingFrame f;
        const auto s = c.sample ? std::optional(reading({}, 0, 1)) : std::nullopt;
        draw_time_in_zones(f, {0, 0, 400, 400}, s, c.ftp, 1.0f, {.message_colour = accent, .dark_background = false});
        EXPECT_TRUE(has(texts(f), "Time in Zones"));
        EXPECT_EQ(testing::run_of(f, c.message).colour, c.colour) << c.message;
        EXPECT_EQ(f.ops_of<StrokeOp>().size(), 1u);  // the card is drawn whatever the background flag
    }
    RecordingFrame hidden;
    draw_time_in_zones(hidden, {0, 0, 400, 400}, reading({}, 0, 1), 250, 0.0f, {});
    EXPECT_TRUE(hidden.ops().empty());
}

TEST(TimeInZonesTest, RowsBarsAndShares) {
    // Zone 2 the busiest, zone 3 at half of it, zone 5 a few seconds.
    const auto s = reading({0, 1000, 500, 0, 3, 0, 0}, 1503, 3);
    struct Case {
        MetricStyle style;
        bool dark;
        std::size_t card_strokes;
        float track_h;
    };
    const Case cases[] = {{MetricStyle::Modern, true, 1, 0.028f},
                          {MetricStyle::Minimal, true, 0, 0.028f},
                          {MetricStyle::GradientRing, true, 1, 0.032f},
                          {MetricStyle::GradientRing, false, 0, 0.032f}};
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_time_in_zones(f, {0, 0, 400, 400}, s, 250, 1.0f, {.style = c.style, .dark_background = c.dark});
        const auto t = texts(f);
        for (const char* want : {"TIME IN ZONES", "25:03", "Z1", "Z7", "Sprint", "16:40", "67%", "8:20", "33%", "0:03", "<1%", "0%"})
            EXPECT_TRUE(has(t, want)) << want << " style " << static_cast<int>(c.style);
        EXPECT_EQ(f.ops_of<StrokeOp>().size(), c.card_strokes) << static_cast<int>(c.style);
        // Fills of the bar area: tracks 0.44 w wide and the zone fills starting at the same edge.
        std::vector<float> widths;
        for (const auto& op : f.ops_of<FillOp>()) {
            const RectF b = testing::bounds(op.path);
            if (std::abs(b.x - 112) < 1e-3 && std::abs(b.h - c.track_h * 400) < 1e-3) widths.push_back(b.w);
        }
        // Seven tracks, then fills: busiest full, half, and the minimum width of the track's height.
        ASSERT_EQ(widths.size(), 10u) << static_cast<int>(c.style);
        EXPECT_EQ(std::count(widths.begin(), widths.end(), 176.0f), 8);  // seven tracks and the full fill
        EXPECT_NE(std::find(widths.begin(), widths.end(), 88.0f), widths.end());
        EXPECT_NE(std::find_if(widths.begin(), widths.end(), [&](float v) { return std::abs(v - c.track_h * 400) < 1e-3; }),
                  widths.end());
    }
}

TEST(TimeInZonesTest, EmptySampleAndMarker) {
    RecordingFrame f;
    draw_time_in_zones(f, {0, 0, 400, 400}, reading({}, 0, 4), 250, 1.0f, {.dark_background = false});
    const auto t = texts(f);
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string("0%")), 7);
    // Seven tracks and the two marker discs of zone 4 before its track, no fill.
    EXPECT_EQ(f.ops_of<FillOp>().size(), 9u);
    const RectF marker = testing::bounds(f.ops_of<FillOp>()[3].path);
    EXPECT_NEAR(marker.x + 0.5f * marker.w, 0.04f * 400 - 0.03f * 400, 1e-3);
    EXPECT_NEAR(marker.y + 0.5f * marker.h, 400 * (0.14f + 3 * 0.12f), 1e-3);
    EXPECT_EQ(f.ops_of<FillOp>()[4].colour, POWER_ZONES[3].colour);

    EXPECT_FLOAT_EQ(zone_bar_fraction(reading({0, std::nanf(""), 0, 0, 0, 0, 0}, 1, 1), 1), 0.0f);
    EXPECT_FLOAT_EQ(zone_bar_fraction(reading({-5, 0, 0, 0, 0, 0, 0}, 1, 1), 0), 0.0f);
}

TEST(TimeInZonesTest, LedLamps) {
    // Zone 1 the busiest, zone 2 at 35 % of it, zone 3 at 99.5 %; zone 2 is current.
    const auto s = reading({1000, 350, 995, 0, 0, 0, 0}, 2345, 2);
    RecordingFrame f;
    draw_time_in_zones(f, {0, 0, 400, 400}, s, 250, 1.0f, {.style = MetricStyle::SegmentedLed});
    const auto fills = f.ops_of<FillOp>();
    const auto in_row = [&](std::size_t zone, float alpha) {
        const float yn = 400 * (0.14f + static_cast<float>(zone) * 0.12f);
        return std::count_if(fills.begin(), fills.end(), [&](const FillOp& op) {
            const RectF b = testing::bounds(op.path);
            return std::abs(b.y + 0.5f * b.h - yn) < 1e-3 && b.x >= 112 - 3 && std::abs(op.colour.a - alpha) < 1e-6f &&
                   op.colour.r == POWER_ZONES[zone].colour.r;
        });
    };
    EXPECT_EQ(in_row(0, 1.0f), 10);  // the busiest lights every lamp
    EXPECT_EQ(in_row(2, 1.0f), 10);  // 9.95 counts the last lamp as full
    EXPECT_EQ(in_row(1, 1.0f), 4);   // three full lamps and half of the fourth
    EXPECT_EQ(in_row(1, 0.35f), 3);  // the current zone's glows, the fourth at half strength
    EXPECT_EQ(in_row(1, 0.175f), 1);
    const RectF half = testing::bounds(std::find_if(fills.rbegin(), fills.rend(), [&](const FillOp& op) {
                                           return op.colour == POWER_ZONES[1].colour;
                                       })->path);
    const float sw = (176 - 9 * 0.015f * 176) / 10;
    EXPECT_NEAR(half.w, 0.5f * sw, 1e-3);
    EXPECT_NEAR(half.x, 112 + 3 * (sw + 0.015f * 176), 1e-3);

    // The glow label of the current zone: two bleed copies 1.2 and 0.6 px below it.
    std::vector<float> ys;
    for (const auto& op : f.ops_of<TextOp>())
        if (op.run.content == "Z2") ys.push_back(op.run.position.y);
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_NEAR(ys[0] - ys[2], 1.2f, 1e-4);
    EXPECT_NEAR(ys[1] - ys[2], 0.6f, 1e-4);
    EXPECT_FLOAT_EQ(f.ops_of<StrokeOp>()[0].stroke.width, 1.2f);  // 0.003 h above 1 px
    EXPECT_TRUE(testing::all_finite(f));
}

TEST(TimeInZonesTest, CyberpunkSegmentsPerBar) {
    struct Case {
        RectF rect;
        int per_bar;
        float first_x;
    };
    const Case cases[] = {{{0, 0, 300, 200}, 25, 33}, {{0, 0, 40, 30}, 5, 4.4f}};
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_time_in_zones_cyberpunk(f, c.rect, reading({}, 0, 0), 1.0f, false, ElementStyleContext::default_context());
        const auto fills = f.ops_of<FillOp>();
        ASSERT_EQ(fills.size(), 7u * static_cast<std::size_t>(c.per_bar)) << c.rect.w;
        EXPECT_NEAR(testing::bounds(fills[0].path).x, c.first_x, 1e-4) << c.rect.w;
    }
}

TEST(TimeInZonesTest, CyberpunkLitCountsAndCurrentZone) {
    // Zone 3 current: zones 1 and 2 full, zone 3 and above by their share of the busiest.
    const auto s = reading({100, 400, 200, 100, 0, 0, 0}, 800, 3);
    RecordingFrame f;
    draw_time_in_zones(f, {0, 0, 300, 200}, s, 250, 1.0f, {.style = MetricStyle::Cyberpunk, .dark_background = true});
    const auto fills = f.ops_of<FillOp>();
    ASSERT_EQ(fills.size(), 1u + 7u * 25u);
    EXPECT_FLOAT_EQ(fills[0].colour.a, 0.6f);  // the backdrop
    const auto lit_in_row = [&](int row) {
        int lit = 0;
        for (int j = 0; j < 25; ++j) lit += fills[1 + row * 25 + j].colour != Rgba{1, 1, 1, 0.15f};
        return lit;
    };
    const int expected[] = {25, 25, 13, 6, 0, 0, 0};  // 200/400 * 25 = 12.5 rounds away from zero
    for (int row = 0; row < 7; ++row) EXPECT_EQ(lit_in_row(row), expected[row]) << row;
    EXPECT_FLOAT_EQ(fills[1 + 2 * 25].colour.a, 1.0f);  // the current zone at full strength
    EXPECT_FLOAT_EQ(fills[1].colour.a, 0.5f);
    EXPECT_EQ(fills[1 + 2 * 25].colour, (Rgba{0.314f, 0.667f, 0.314f, 1}));

    const auto t = texts(f);
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string("Z3")), 2);  // in the column and large at the right
    EXPECT_EQ(run_of_last(f, "Z3").colour, (Rgba{1, 1, 1, 1}));
    EXPECT_TRUE(has(t, "25%"));
    EXPECT_EQ(testing::run_of(f, "Z1").colour, (Rgba{0.6f, 0.6f, 0.6f, 0.8f}));

    // No current zone: every bar full, no large name, no share.
    RecordingFrame none;
    draw_time_in_zones_cyberpunk(none, {0, 0, 300, 200}, reading({0, 0, 0, 0, 0, 0, 0}, 0, 0), 1.0f, false,
                                 ElementStyleContext::default_context());
    for (const auto& op : none.ops_of<FillOp>()) EXPECT_FLOAT_EQ(op.colour.a, 0.5f);
    EXPECT_EQ(texts(none).size(), 7u);

    // All times 0 with zone 1 current: nothing lit, share 0 %.
    RecordingFrame empty;
    draw_time_in_zones_cyberpunk(empty, {0, 0, 300, 200}, reading({}, 0, 1), 1.0f, false,
                                 ElementStyleContext::default_context());
    for (const auto& op : empty.ops_of<FillOp>()) EXPECT_EQ(op.colour, (Rgba{1, 1, 1, 0.15f}));
    EXPECT_TRUE(has(texts(empty), "0%"));
}

TEST(TimeInZonesTest, CyberpunkPaletteColours) {
    ElementStyleContext ice = ElementStyleContext::default_context();
    ice.palette_id = "ice";
    const GradientPalette& p = palette_by_id("ice");
    ASSERT_EQ(p.id, "ice");
    RecordingFrame f;
    draw_time_in_zones_cyberpunk(f, {0, 0, 300, 200}, reading({10, 10, 10, 10, 10, 10, 10}, 70, 7), 1.0f, false, ice);
    const auto fills = f.ops_of<FillOp>();
    EXPECT_EQ(fills[0].colour, p.color_at(0.0f, 0.5f));
    EXPECT_EQ(fills[6 * 25].colour, p.color_at(1.0f, 1.0f));
    EXPECT_EQ(run_of_last(f, "Z7").colour, p.color_at(1.0f, 1.0f));

    ElementStyleContext unknown = ElementStyleContext::default_context();
    unknown.palette_id = "no-such-palette";
    RecordingFrame g;
    draw_time_in_zones_cyberpunk(g, {0, 0, 300, 200}, reading({10, 10, 10, 10, 10, 10, 10}, 70, 0), 1.0f, false, unknown);
    EXPECT_EQ(g.ops_of<FillOp>()[0].colour, (Rgba{0.588f, 0.588f, 0.627f, 0.5f}));
}

}  // namespace
}  // namespace corvanta::compositor::drawing
