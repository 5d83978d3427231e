#include "compositor/widgets/time_in_zones.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "compositor/drawing/recording_frame.h"
#include "compositor/graphs/power_graph.h"
#include "compositor/palettes/palette_table.h"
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

// The card's outline: a stroke around nearly the whole widget.
std::vector<StrokeOp> card_rims(const RecordingFrame& f, RectF r) {
    return testing::strokes_where(f, [&](const StrokeOp& s) {
        const RectF b = testing::bounds(s.path);
        return b.w > 0.9f * r.w && b.h > 0.7f * r.h;  // the cyberpunk plate ends below its last row
    });
}

// The backdrop: a fill over nearly the whole widget.
std::vector<FillOp> backdrops(const RecordingFrame& f, RectF r) {
    return testing::fills_where(f, [&](const FillOp& o) {
        const RectF b = testing::bounds(o.path);
        return b.w > 0.9f * r.w && b.h > 0.7f * r.h;  // the cyberpunk plate ends below its last row
    });
}

// Segments grouped into rows by their height on the card, top to bottom, each row left to right.
std::vector<std::vector<FillOp>> rows_of(std::vector<FillOp> fills) {
    const auto cy = [](const FillOp& o) { return testing::centre(testing::bounds(o.path)).y; };
    const auto cx = [](const FillOp& o) { return testing::centre(testing::bounds(o.path)).x; };
    std::stable_sort(fills.begin(), fills.end(), [&](const FillOp& a, const FillOp& b) {
        return std::fabs(cy(a) - cy(b)) > 0.5f ? cy(a) < cy(b) : cx(a) < cx(b);
    });
    std::vector<std::vector<FillOp>> rows;
    for (const auto& o : fills) {
        if (rows.empty() || std::fabs(cy(rows.back().front()) - cy(o)) > 0.5f) rows.emplace_back();
        rows.back().push_back(o);
    }
    return rows;
}

// The cyberpunk bars: every fill but the backdrop, in rows.
std::vector<std::vector<FillOp>> cyber_rows(const RecordingFrame& f, RectF r) {
    return rows_of(testing::fills_where(f, [&](const FillOp& o) {
        const RectF b = testing::bounds(o.path);
        return !(b.w > 0.9f * r.w && b.h > 0.7f * r.h);
    }));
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
        EXPECT_EQ(card_rims(f, {0, 0, 400, 400}).size(), 1u);  // the card is drawn whatever the background flag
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
        for (const char* want :
             {"TIME IN ZONES", "25:03", "Z1", "Z7", "Sprint", "16:40", "67%", "8:20", "33%", "0:03", "<1%", "0%"})
            EXPECT_TRUE(has(t, want)) << want << " style " << static_cast<int>(c.style);
        EXPECT_EQ(card_rims(f, {0, 0, 400, 400}).size(), c.card_strokes) << static_cast<int>(c.style);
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
    // Seven tracks and the two marker discs of zone 4 before its track, no zone fill.
    const auto tracks = testing::fills_where(f, [](const FillOp& o) { return std::abs(testing::bounds(o.path).x - 112) < 1e-3; });
    EXPECT_EQ(tracks.size(), 7u);
    for (const auto& t : tracks) EXPECT_NEAR(testing::bounds(t.path).w, 176.0f, 1e-3);
    // Its glow (0.03 h) inside the card, 4 px from the edge.
    const auto markers = testing::fills_centred_at(f, {0.03f * 400 + 4, 400 * (0.14f + 3 * 0.12f)});
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers.back().colour, POWER_ZONES[3].colour);  // the disc on top
    EXPECT_EQ(f.ops_of<FillOp>().size(), tracks.size() + markers.size());

    EXPECT_FLOAT_EQ(zone_bar_fraction(reading({0, std::nanf(""), 0, 0, 0, 0, 0}, 1, 1), 1), 0.0f);
    EXPECT_FLOAT_EQ(zone_bar_fraction(reading({-5, 0, 0, 0, 0, 0, 0}, 1, 1), 0), 0.0f);
}

TEST(TimeInZonesTest, LedLamps) {
    // Zone 1 the busiest, zone 2 at 35 % of it, zone 3 at 99.5 %; zone 2 is current.
    const auto s = reading({1000, 350, 995, 0, 0, 0, 0}, 2345, 2);
    RecordingFrame f;
    draw_time_in_zones(f, {0, 0, 400, 400}, s, 250, 1.0f, {.style = MetricStyle::SegmentedLed});
    const auto fills = f.ops_of<FillOp>();
    // A lit lamp is its zone's colour a quarter of the way to white; its glow the zone's own.
    const auto lit_red = [](std::size_t zone) {
        return POWER_ZONES[zone].colour.r + 0.25f * (1.0f - POWER_ZONES[zone].colour.r);
    };
    const auto in_row = [&](std::size_t zone, float alpha) {
        const float yn = 400 * (0.14f + static_cast<float>(zone) * 0.12f);
        return std::count_if(fills.begin(), fills.end(), [&](const FillOp& op) {
            const RectF b = testing::bounds(op.path);
            return std::abs(b.y + 0.5f * b.h - yn) < 1e-3 && b.x >= 112 - 3 && std::abs(op.colour.a - alpha) < 1e-6f &&
                   op.colour.r == (alpha == 1.0f ? lit_red(zone) : POWER_ZONES[zone].colour.r);
        });
    };
    EXPECT_EQ(in_row(0, 1.0f), 10);  // the busiest lights every lamp
    EXPECT_EQ(in_row(2, 1.0f), 10);  // 9.95 counts the last lamp as full
    EXPECT_EQ(in_row(1, 1.0f), 4);   // three full lamps and half of the fourth
    EXPECT_EQ(in_row(1, 0.35f), 3);  // the current zone's glows, the fourth at half strength
    EXPECT_EQ(in_row(1, 0.175f), 1);
    const float sw = (176 - 9 * 0.015f * 176) / 10;
    const auto partial = testing::fills_where(f, [&](const FillOp& op) {
        const RectF b = testing::bounds(op.path);  // a lamp of the bar, not the zone's marker
        return op.colour.r == lit_red(1) && op.colour.a == 1.0f && b.x >= 112 - 3 && b.w < 0.9f * sw;
    });
    ASSERT_EQ(partial.size(), 1u);
    const RectF half = testing::bounds(partial[0].path);
    EXPECT_NEAR(half.w, 0.5f * sw, 1e-3);
    EXPECT_NEAR(half.x, 112 + 3 * (sw + 0.015f * 176), 1e-3);

    // The glow label of the current zone: two bleed copies 1.2 and 0.6 px below it.
    // The label is drawn over its copies.
    const auto z2 = testing::runs_of(f, "Z2");
    ASSERT_EQ(z2.size(), 3u);
    std::vector<float> below;
    for (std::size_t i = 0; i + 1 < z2.size(); ++i) below.push_back(z2[i].position.y - z2.back().position.y);
    std::sort(below.begin(), below.end());
    EXPECT_NEAR(below[0], 0.6f, 1e-4);
    EXPECT_NEAR(below[1], 1.2f, 1e-4);
    const auto rims = card_rims(f, {0, 0, 400, 400});
    ASSERT_EQ(rims.size(), 1u);
    EXPECT_FLOAT_EQ(rims[0].stroke.width, 1.2f);  // 0.003 h above 1 px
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
        // The segment count per bar follows the width.
        const auto rows = rows_of(f.ops_of<FillOp>());
        ASSERT_EQ(rows.size(), 7u) << c.rect.w;
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), static_cast<std::size_t>(c.per_bar)) << c.rect.w;
            EXPECT_NEAR(testing::bounds(row.front().path).x, c.first_x, 1e-4) << c.rect.w;
        }
    }
}

TEST(TimeInZonesTest, CyberpunkLitCountsAndCurrentZone) {
    // Zone 3 current: zones 1 and 2 full, zone 3 and above by their share of the busiest.
    const auto s = reading({100, 400, 200, 100, 0, 0, 0}, 800, 3);
    RecordingFrame f;
    draw_time_in_zones(f, {0, 0, 300, 200}, s, 250, 1.0f, {.style = MetricStyle::Cyberpunk, .dark_background = true});
    const RectF r{0, 0, 300, 200};
    const auto backdrop = backdrops(f, r);
    ASSERT_EQ(backdrop.size(), 1u);
    EXPECT_FLOAT_EQ(backdrop[0].colour.a, 0.6f);
    const auto rows = cyber_rows(f, r);
    ASSERT_EQ(rows.size(), 7u);
    const auto lit_in_row = [&](int row) {
        return std::count_if(rows[row].begin(), rows[row].end(), [](const FillOp& o) {
            return o.colour != Rgba{1, 1, 1, 0.15f};
        });
    };
    const int expected[] = {25, 25, 13, 6, 0, 0, 0};  // 200/400 * 25 = 12.5 rounds away from zero
    for (int row = 0; row < 7; ++row) {
        ASSERT_EQ(rows[row].size(), 25u) << row;
        EXPECT_EQ(lit_in_row(row), expected[row]) << row;
    }
    EXPECT_FLOAT_EQ(rows[2].front().colour.a, 1.0f);  // the current zone at full strength
    EXPECT_FLOAT_EQ(rows[0].front().colour.a, 0.5f);
    EXPECT_EQ(rows[2].front().colour, (Rgba{0.314f, 0.667f, 0.314f, 1}));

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
    EXPECT_EQ(testing::sorted_texts(none), (std::vector<std::string>{"Z1", "Z2", "Z3", "Z4", "Z5", "Z6", "Z7"}));

    // All times 0 with zone 1 current: nothing lit, share 0 %.
    RecordingFrame empty;
    draw_time_in_zones_cyberpunk(empty, {0, 0, 300, 200}, reading({}, 0, 1), 1.0f, false, ElementStyleContext::default_context());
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
    const auto rows = cyber_rows(f, {0, 0, 300, 200});
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].front().colour, p.color_at(0.0f, 0.5f));
    EXPECT_EQ(rows[6].front().colour, p.color_at(1.0f, 1.0f));
    EXPECT_EQ(run_of_last(f, "Z7").colour, p.color_at(1.0f, 1.0f));

    ElementStyleContext unknown = ElementStyleContext::default_context();
    unknown.palette_id = "no-such-palette";
    RecordingFrame g;
    draw_time_in_zones_cyberpunk(g, {0, 0, 300, 200}, reading({10, 10, 10, 10, 10, 10, 10}, 70, 0), 1.0f, false, unknown);
    const auto g_rows = cyber_rows(g, {0, 0, 300, 200});
    ASSERT_FALSE(g_rows.empty());
    EXPECT_EQ(g_rows[0].front().colour, (Rgba{0.588f, 0.588f, 0.627f, 0.5f}));
}

}  // namespace
}  // namespace corvanta::compositor::drawing
