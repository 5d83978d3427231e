/*
 * Checks the zone readout that the heart rate and power widgets share in their text looks: its
 * layout, its bars and its response to the theme. Most tests record draw operations and compare
 * them with positions worked out from an estimated glyph width of 0.56 times the text size. Since
 * that is an estimate, another test rasterises each recorded text alone and measures the gaps
 * between the real ink boxes. The last test draws the looks on an image frame and can save it as a
 * PNG.
 */
#include "compositor/widgets/zone_bars.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/heart_rate_zone.h"
#include "compositor/widgets/power_zones.h"
#include "compositor/widgets/time_in_zones.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using layout::OverlayType;
using style::MetricStyle;
using testing::bounds;
using testing::run_of;
using testing::texts;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Five clearly different colours, so a bar or text can be traced to its zone by colour alone; zone
// 3 is blue.
constexpr std::array<Rgba, 5> kFive{{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}}};

bool has(const std::vector<std::string>& all, const std::string& t) { return std::find(all.begin(), all.end(), t) != all.end(); }

// Edits a default theme before it is moved into the shared const pointer, after which it can no
// longer be changed through the context.
ElementStyleContext themed(const std::function<void(minimal_text::MinimalTextTheme&)>& edit) {
    minimal_text::MinimalTextTheme theme;
    edit(theme);
    ElementStyleContext c;
    c.text_theme = std::make_shared<const minimal_text::MinimalTextTheme>(std::move(theme));
    return c;
}

// The accent colour and the name "Tempo" stay those of zone 3 whatever `zone` is passed; only the
// number and the current bar follow it.
ZoneReadout readout(std::string value, std::uint8_t zone, float percent = 87.0f, std::string_view unit = "bpm") {
    return {std::move(value), "HR", unit, "MAX", "Tempo", kFive, kFive[2], percent, OverlayType::HeartRateZone, zone};
}

TEST(ZoneBarsTest, ValueAndUnitShareTheRowAndTheValueShrinksOnlyWhenTheyCannot) {
    struct Case {
        std::string value;
        std::string_view unit;
        float size;
    };
    // At 250 x 100 the row between the paddings is 222.5 wide; "bpm" and its gap take 32.7 of it,
    // "watts" 49.5. The value keeps 0.48 h while value and unit fit, then shrinks, never below 20.
    const Case cases[] = {{"1", "bpm", 48.0f},
                          {"142", "bpm", 48.0f},
                          {"896", "watts", 48.0f},
                          {"1234567", "bpm", 48.0f},
                          {"123456789012", "bpm", 48.0f * 189.8f / (12 * 0.56f * 48.0f)},
                          {"12345678901234567890", "watts", 20.0f}};
    for (const auto& c : cases) {
        RecordingFrame f;
        draw_zone_bars(f, {0, 0, 250, 100}, readout(c.value, 3, 87.0f, c.unit), 1.0f, ElementStyleContext::default_context());
        const TextRun v = run_of(f, c.value);
        // "1234567" needs 7 x 26.88 = 188.2 of the 189.8 left beside "bpm" and just keeps size 48.
        // Twelve digits would need 322.6, so they shrink to about 28.2. Twenty digits beside
        // "watts" would have to go down to about 15.4, and stop at 20.
        EXPECT_NEAR(v.size, c.size, 0.05f) << c.value;
        // The value's estimated right edge stays left of the unit, the unit inside the padding.
        const float value_right = v.position.x + 0.5f * float(c.value.size()) * 0.56f * v.size;
        const TextRun u = run_of(f, std::string(c.unit));
        // At the floor of 20 the twenty digits are 224 wide with 173 to spare for them, so value
        // and unit cannot be kept apart; just the padding is checked then.
        if (c.size > 20.0f) {
            EXPECT_LE(value_right, u.position.x + 0.01f) << c.value;
        }
        // The unit's x is its left edge, while the value's x is its centre, hence the full width
        // here and half widths for the value. The padding is 0.055 x 250 = 13.75.
        EXPECT_LE(u.position.x + float(c.unit.size()) * 0.56f * u.size, 250 - 13.75f + 0.01f) << c.value;
        EXPECT_GE(v.position.x - 0.5f * float(c.value.size()) * 0.56f * v.size, 13.75f - 0.01f) << c.value;
    }
    // A short value stands where the look puts it: 0.66 w when wide, 0.6 w otherwise.
    RecordingFrame wide;
    draw_zone_bars(wide, {0, 0, 250, 100}, readout("1", 3), 1.0f, ElementStyleContext::default_context());
    EXPECT_FLOAT_EQ(run_of(wide, "1").position.x, 0.66f * 250);
    RecordingFrame square;
    draw_zone_bars(square, {0, 0, 150, 100}, readout("1", 3), 1.0f, ElementStyleContext::default_context());
    EXPECT_FLOAT_EQ(run_of(square, "1").position.x, 0.6f * 150);
}

TEST(ZoneBarsTest, TextsAndTheCurrentBar) {
    RecordingFrame f;
    // An origin away from zero and an opacity of one half make a forgotten offset or alpha factor
    // show up. 86.5 rounds up to 87%.
    draw_zone_bars(f, {10, 20, 400, 200}, readout("142", 3, 86.5f), 0.5f, ElementStyleContext::default_context());
    const auto t = texts(f);
    for (const char* want : {"142", "bpm", "87% MAX", "Z3 Tempo"}) EXPECT_TRUE(has(t, want)) << want;
    EXPECT_FALSE(has(t, "HR"));  // the default theme hides labels
    EXPECT_EQ(run_of(f, "Z3 Tempo").colour, (Rgba{0, 0, 1, 0.5f}));

    const auto fills = testing::left_to_right(f.ops_of<FillOp>());  // the five bars in zone order
    ASSERT_EQ(fills.size(), 5u);
    // Bar height follows the widget's height within 3 to 9: 0.032 x 200 = 6.4 here, and the
    // current bar is 1.85 times that, 11.84.
    const float t_h = std::min(std::max(0.032f * 200, 3.0f), 9.0f);
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const RectF b = bounds(fills[i].path);
        const bool current = i == 2;
        EXPECT_NEAR(b.h, current ? 1.85f * t_h : t_h, 1e-3f) << i;
        // The faintness of an unlit bar multiplies with the readout's opacity: 0.3 x 0.5 = 0.15.
        EXPECT_FLOAT_EQ(fills[i].colour.a, current ? 0.5f : 0.3f * 0.5f) << i;
    }
    // Each unlit bar has an edge of its zone's colour at the readout's opacity.
    const auto edges = testing::left_to_right(f.ops_of<StrokeOp>());
    // Four edges for five bars: the current one is filled at full strength and gets no edge.
    ASSERT_EQ(edges.size(), 4u);
    for (const auto& e : edges) EXPECT_FLOAT_EQ(e.stroke.colour.a, 0.5f);
    // The bars fill the row from padding to padding: 22 on either side, so from x = 32 to x = 388.
    EXPECT_NEAR(bounds(fills[0].path).x, 10 + 0.055f * 400, 1e-3f);
    EXPECT_NEAR(bounds(fills[4].path).x + bounds(fills[4].path).w, 10 + 400 - 0.055f * 400, 1e-2f);
}

TEST(ZoneBarsTest, EdgeCases) {
    // Zone 0 or past the bars: every bar short and faint.
    for (std::uint8_t zone : {0, 6}) {
        RecordingFrame f;
        draw_zone_bars(f, {0, 0, 400, 200}, readout("90", zone), 1.0f, ElementStyleContext::default_context());
        for (const auto& op : f.ops_of<FillOp>()) EXPECT_FLOAT_EQ(op.colour.a, 0.3f) << int(zone);
    }
    // No colours: texts only. No unit: no unit run. NaN percent reads 0.
    ZoneReadout bare = readout("90", 1, kNaN, "");
    bare.zone_colours = {};
    RecordingFrame f;
    draw_zone_bars(f, {0, 0, 400, 200}, bare, 1.0f, ElementStyleContext::default_context());
    EXPECT_TRUE(f.ops_of<FillOp>().empty());
    // Comparing the whole list also fixes the drawing order and shows that an empty unit leaves no
    // empty text run behind.
    EXPECT_EQ(texts(f), (std::vector<std::string>{"90", "0% MAX", "Z1 Tempo"}));
    // Bars too narrow to draw.
    RecordingFrame tiny;
    draw_zone_bars(tiny, {0, 0, 12, 40}, readout("90", 1), 1.0f, ElementStyleContext::default_context());
    EXPECT_TRUE(tiny.ops_of<FillOp>().empty());
    // Dropping the bars is not enough: the texts still go through the same small sizes and must
    // not end up with NaN or infinite positions.
    EXPECT_TRUE(testing::all_finite(tiny));
}

TEST(ZoneBarsTest, UnitStaysInsideThePadding) {
    // Arguments after the box are the padding, the value's centre, text and size, the unit and its
    // size, and the gap. First case: 100 + 22.4 + 7.5 = 129.9, left of the limit 200 - 11 - 25.2 =
    // 163.8, so it stands. Seven digits would ask for 185.9 and are pulled back to 163.8. In the
    // 20 wide box "watts" takes 42 and the right limit becomes -28, so the left padding has to win
    // over the right one.
    const RectF r{0, 0, 200, 100};
    // Wanted spot, pushed back from the right, and held at the left padding.
    EXPECT_FLOAT_EQ(unit_text_x(r, 11, 100, "12", 40, "bpm", 15, 7.5f), 100 + 0.5f * 2 * 0.56f * 40 + 7.5f);
    EXPECT_FLOAT_EQ(unit_text_x(r, 11, 100, "1234567", 40, "bpm", 15, 7.5f), 200 - 11 - 3 * 0.56f * 15);
    EXPECT_FLOAT_EQ(unit_text_x(r, 11, -500, "1", 40, "bpm", 15, 7.5f), 11);
    EXPECT_FLOAT_EQ(unit_text_x({0, 0, 20, 100}, 6, 10, "1", 40, "watts", 15, 7.5f), 6);  // no room at all
}

TEST(ZoneBarsTest, LabelsAndOutlineFollowTheTheme) {
    struct Case {
        bool outline;
        float width;
        std::size_t outlines;
    };
    // An outline needs both the switch and a width above zero; either one missing gives none.
    const Case cases[] = {{true, 1.5f, 5}, {true, 0.0f, 0}, {false, 1.5f, 0}};
    for (const auto& c : cases) {
        const ElementStyleContext ctx = themed([&](minimal_text::MinimalTextTheme& t) {
            // The label is hidden by default; showing it here makes it the fifth outlined text.
            t.show_label = true;
            t.outline_enabled = c.outline;
            t.outline_width = c.width;
        });
        RecordingFrame f;
        draw_zone_bars(f, {0, 0, 400, 200}, readout("142", 3), 1.0f, ctx);
        EXPECT_EQ(run_of(f, "HR").h_align, HAlign::Right);
        EXPECT_EQ(f.ops_of<TextOutlineOp>().size(), c.outlines) << c.width;  // label, value, unit, percent, zone
    }
}

TEST(ZoneBarsTest, WidgetsReachTheTextLooks) {
    struct Case {
        MetricStyle style;
        // True for the looks that keep the "--" value with a short prompt when no threshold is
        // set; false for those that show a different message.
        bool header;  // without a threshold
    };
    const Case cases[] = {{MetricStyle::Minimal, true},
                          {MetricStyle::Editorial, true},
                          {MetricStyle::RaceBroadcast, true},
                          {MetricStyle::VoxelLuxe, false},
                          {MetricStyle::RetroPixel, false}};
    for (const auto& c : cases) {
        RecordingFrame hr;
        draw_heart_rate_zone(hr, {0, 0, 400, 200}, 142, 190, 1.0f, {.style = c.style});
        // 142 of 190 is 74.7%, which rounds to 75 and falls in zone 3.
        EXPECT_TRUE(has(texts(hr), "75% MAX") && has(texts(hr), "Z3 Tempo")) << int(c.style);
        RecordingFrame pw;
        draw_power_zones(pw, {0, 0, 400, 200}, 249.6f, 250, 1.0f, {.style = c.style});
        // The value and the percentage are rounded separately: 249.6 W reads 250, and 99.84% of
        // the threshold reads 100%.
        EXPECT_TRUE(has(texts(pw), "250") && has(texts(pw), "100% FTP") && has(texts(pw), "Z4 Threshold")) << int(c.style);
        // One fill for each of the seven power zones, and no panel behind them.
        EXPECT_EQ(pw.ops_of<FillOp>().size(), 7u);

        RecordingFrame no_max;
        draw_heart_rate_zone(no_max, {0, 0, 400, 200}, 142, 0, 1.0f, {.style = c.style});
        EXPECT_EQ(has(texts(no_max), "--") && has(texts(no_max), "Set Max HR"), c.header) << int(c.style);
        RecordingFrame no_ftp;
        draw_power_zones(no_ftp, {0, 0, 400, 200}, 200, 0, 1.0f, {.style = c.style});
        // has() compares whole texts, so "Set FTP" does not match the longer message and exactly
        // one of the two checks can find its text.
        EXPECT_EQ(has(texts(no_ftp), "Set FTP"), c.header) << int(c.style);
        EXPECT_EQ(has(texts(no_ftp), "Set FTP in Inspector"), !c.header) << int(c.style);
    }
}

// The zone looks on pixels: every look puts something on the frame; kept as a PNG for a look by
// eye when asked for.
// The box a run's ink covers, drawn alone on a frame of the given size.
RectF ink_box(TextRun run, int w, int h) {
    auto f = ExportFrame::create(std::uint32_t(w), std::uint32_t(h));
    EXPECT_TRUE(f);
    // Opaque white on the copy of the run, so the alpha test below does not depend on the run's
    // own colour or opacity.
    run.colour = {1, 1, 1, 1};
    f->fill_text(run);
    const auto px = f->pixels();
    // The box starts inside out, so the first inked pixel sets all four sides. A run without ink
    // leaves it that way and returns a negative width and height.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    // Byte 3 of each pixel is its alpha; values up to 64 count as the soft rim of a glyph and are
    // ignored. Rows are stepped by the stride, which may exceed four bytes per pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px.data[std::size_t(y) * px.stride + std::size_t(x) * 4 + 3] > 64) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // Both corners are pixels inside the ink, hence the + 1: a single inked pixel is a box of 1 x
    // 1.
    return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

// The widgets at their default size in a 1080p export (0.14 of the width, aspect 1.82) and in a
// portrait one: the value, its unit, the percentage and the zone line each keep clear of the
// others, by at least 4 % of the height in one direction.
TEST(ZoneBarsTest, TextsKeepClearOfEachOtherAtTheDefaultSize) {
    struct Case {
        const char* name;
        std::function<void(DrawTarget&, const RectF&)> draw;
    };
    const Case cases[] = {
        {"power",
         [](DrawTarget& f, const RectF& r) { draw_power_zones(f, r, 1061, 250, 1.0f, {.style = MetricStyle::Minimal}); }},
        {"heart rate",
         [](DrawTarget& f, const RectF& r) { draw_heart_rate_zone(f, r, 180, 190, 1.0f, {.style = MetricStyle::Editorial}); }},
    };
    for (const float frame_width : {1920.0f, 1080.0f}) {
        // About 268.8 x 147.7 in landscape and 151.2 x 83.1 in portrait. The offset of 4 and the 8
        // added to the frame leave a margin, so ink slightly outside the widget is still measured.
        const RectF r{4, 4, 0.14f * frame_width, 0.14f * frame_width / 1.82f};
        const int W = int(r.w) + 8, H = int(r.h) + 8;
        for (const auto& c : cases) {
            RecordingFrame f;
            c.draw(f, r);
            std::vector<std::pair<std::string, RectF>> boxes;
            // Each text is rasterised on its own frame; drawn together, touching texts would merge
            // and their boxes could not be told apart.
            for (const auto& t : f.ops_of<TextOp>()) boxes.emplace_back(t.run.content, ink_box(t.run, W, H));
            ASSERT_EQ(boxes.size(), 4u) << c.name;
            const float clear = 0.04f * r.h;
            for (std::size_t i = 0; i < boxes.size(); ++i)
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    const RectF& a = boxes[i].second;
                    const RectF& b = boxes[j].second;
                    // The largest of four signed distances: positive when the boxes are apart in
                    // at least one direction, negative when they overlap in both. Boxes spanning x
                    // 0 to 10 and 14 to 20 on the same row give 4.
                    const float gap = std::max({b.x - (a.x + a.w), a.x - (b.x + b.w), b.y - (a.y + a.h), a.y - (b.y + b.h)});
                    EXPECT_GE(gap, clear) << c.name << " at " << frame_width << ": \"" << boxes[i].first << "\" and \""
                                          << boxes[j].first << "\"";
                }
        }
    }
}

TEST(ZoneBarsTest, LooksOnPixels) {
    auto frame = ExportFrame::create(1280, 720);
    ASSERT_TRUE(frame.has_value());
    frame->fill(Path::rectangle({0, 0, 1280, 720}), {0.3f, 0.34f, 0.32f, 1.0f});
    const MetricStyle looks[] = {MetricStyle::Minimal, MetricStyle::Editorial, MetricStyle::RaceBroadcast};
    for (std::size_t i = 0; i < 3; ++i) {
        // Rows start at 20, 250 and 480, so the last one ends at 680, inside the 720 high frame.
        const float y = 20.0f + 230.0f * static_cast<float>(i);
        draw_heart_rate_zone(*frame, {20, y, 400, 200}, 152, 190, 1.0f, {.style = looks[i]});
        // The third row has no power and no threshold, which puts the placeholder on the picture
        // beside the normal readings.
        draw_power_zones(*frame, {440, y, 400, 200}, i == 2 ? 0.0f : 262.0f, i == 2 ? 0.0f : 250.0f, 1.0f, {.style = looks[i]});
    }
    telemetry::ZoneReading r;
    r.zone_seconds = {300, 900, 600, 420, 120, 30, 5};
    // The sum of the seven zone times above; keep both in step so that the shares add up to the
    // whole.
    r.total_seconds = 2375;
    r.current_zone = 3;
    draw_time_in_zones(*frame, {860, 20, 400, 300}, r, 250, 1.0f, {.style = MetricStyle::Cyberpunk});
    const auto px = frame->pixels();
    ASSERT_NE(px.data, nullptr);
    // The picture is written just when the variable names a directory; a failed write then fails
    // the test.
    if (const char* dir = std::getenv("CORVANTA_TEST_PNG_DIR")) {
        ASSERT_TRUE(frame->write_png((std::filesystem::path(dir) / "zone_looks.png").string()));
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
