// The segment-bar looks: the cyberpunk metric readout and the cyberpunk speed gauge.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "compositor/drawing/fitted_text.h"
#include "compositor/palettes/metric_ramps.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"
#include "compositor/widgets/speedometer_cyberpunk.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::all_finite;
using testing::bounds;
using testing::run_of;
using testing::texts;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The fills at this alpha, left to right.
std::vector<FillOp> lit_fills(const RecordingFrame& f, float alpha = 1.0f) {
    return testing::left_to_right(testing::fills_where(f, [&](const FillOp& o) { return o.colour.a == alpha; }));
}

// ---- cyberpunk metric readout -------------------------------------------------------------------

RecordingFrame cyber_metric(std::string_view label, std::string_view value, std::string_view unit, float level,
                            RectF r = {0, 0, 200, 100}, float op = 1.0f, bool dark = false, bool icons = false,
                            std::string palette = "default") {
    RecordingFrame f;
    ElementStyleContext ctx;
    ctx.palette_id = std::move(palette);
    draw_metric_cyberpunk(f, r, label, value, unit, op, level, ctx, dark, false, icons);
    return f;
}

TEST(MetricCyberpunk, SegmentsOfA200By100Bar) {
    const auto f = cyber_metric("CAD", "90", "rpm", 0.0f);
    const auto fills = testing::left_to_right(f.ops_of<FillOp>());
    ASSERT_EQ(fills.size(), 17u);  // the count is the behaviour: N = floor(190 / 11)
    const RectF first = bounds(fills[0].path);
    EXPECT_NEAR(first.x, 5.0f, 1e-4f);
    EXPECT_NEAR(first.y, 5.0f, 1e-4f);
    EXPECT_NEAR(first.w, 7.7f, 1e-4f);
    EXPECT_NEAR(first.h, 22.0f, 1e-4f);
    // Step (190 - 7.7) / 16 = 11.39: the last segment ends at the bar's right edge.
    const RectF last = bounds(fills[16].path);
    EXPECT_NEAR(last.x - first.x, 16.0f * 11.39375f, 1e-3f);
    EXPECT_NEAR(last.x + last.w, 195.0f, 1e-3f);
    EXPECT_FLOAT_EQ(fills[0].colour.a, 0.15f);

    // A rectangle too narrow for a segment still draws one at the left edge.
    const auto narrow = cyber_metric("CAD", "90", "rpm", 1.0f, {0, 0, 4, 100});
    const auto at_left = testing::fills_where(narrow, [](const FillOp& o) { return std::abs(bounds(o.path).x - 0.1f) < 1e-4f; });
    EXPECT_EQ(at_left.size(), 1u);  // the lit segment, with no unlit one under it
    EXPECT_EQ(narrow.ops_of<FillOp>().size(), at_left.size());
}

TEST(MetricCyberpunk, LitSegmentsByLevel) {
    struct Case {
        float level;
        std::size_t lit;
    };
    for (const Case c : {Case{0.5f, 8}, Case{1.0f, 17}, Case{-0.2f, 0}, Case{1.7f, 17}, Case{kNaN, 0},
                         Case{std::numeric_limits<float>::infinity(), 0}})
        EXPECT_EQ(lit_fills(cyber_metric("CAD", "90", "rpm", c.level)).size(), c.lit) << c.level;
}

TEST(MetricCyberpunk, DefaultPaletteTakesTheMetricRamp) {
    const auto hr = lit_fills(cyber_metric("3S HR", "142", "bpm", 1.0f));
    ASSERT_EQ(hr.size(), 17u);
    EXPECT_EQ(hr[0].colour, (Rgba{0.549f, 0.706f, 0.745f, 1}));
    // t = i / N: the full bar stops one step short of the ramp's last colour.
    const auto ramp = palettes::default_palette_for_metric(palette_by_id("default"), "3S HR");
    EXPECT_EQ(hr[16].colour, GradientPalette::color_at(ramp, 16.0f / 17.0f, 1.0f));
    EXPECT_NE(hr[16].colour, (Rgba{0.863f, 0.118f, 0.235f, 1}));
    // A named palette keeps its own stops; an unknown id is the default one.
    const auto heat = lit_fills(cyber_metric("3S HR", "142", "bpm", 1.0f, {0, 0, 200, 100}, 1.0f, false, false, "heat"));
    EXPECT_EQ(heat[0].colour, (Rgba{1.0f, 0.88f, 0.22f, 1}));
    const auto unknown = lit_fills(cyber_metric("3S HR", "142", "bpm", 1.0f, {0, 0, 200, 100}, 1.0f, false, false, "nope"));
    EXPECT_EQ(unknown[0].colour, hr[0].colour);
}

TEST(MetricCyberpunk, TextsAndIcons) {
    const auto f = cyber_metric("HR", "142", "bpm", 0.5f);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"142", "BPM", "HR"}));
    const TextRun value = run_of(f, "142");
    EXPECT_FLOAT_EQ(value.size, 50.0f);
    EXPECT_FLOAT_EQ(value.position.y, 60.0f);
    EXPECT_EQ(value.font, Font::named("Rajdhani", FontWeight::Bold));
    // The unit a word's space (a third of its size) after the value as drawn.
    EXPECT_NEAR(run_of(f, "BPM").position.x, 5.0f + text_width("142", 50.0f, value.font) + 25.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(run_of(f, "HR").position.y, 89.0f, 1e-4f);
    EXPECT_EQ(run_of(f, "HR").colour, (Rgba{0.85f, 0.85f, 0.85f, 0.95f}));
    // Full case mapping of the unit: the sharp s becomes two capitals.
    EXPECT_EQ(testing::sorted_texts(cyber_metric("X", "1", "maß", 0.5f)), (std::vector<std::string>{"1", "MASS", "X"}));

    EXPECT_EQ(texts(cyber_metric("HR", "142", "bpm", 0.5f, {0, 0, 200, 100}, 1.0f, false, true)),
              (std::vector<std::string>{"142", "BPM"}));
    EXPECT_TRUE(cyber_metric("HR", "142", "bpm", 0.5f, {0, 0, 200, 100}, 0.0f, true).ops().empty());
    const auto dark = cyber_metric("HR", "142", "bpm", 0.5f, {0, 0, 200, 100}, 0.5f, true);
    const auto backdrop = testing::fills_where(dark, [](const FillOp& o) { return bounds(o.path) == RectF{0, 0, 200, 100}; });
    ASSERT_EQ(backdrop.size(), 1u);
    EXPECT_EQ(backdrop[0].colour, (Rgba{0, 0, 0, 0.3f}));
    EXPECT_EQ(testing::draw_index(dark, backdrop[0]), 0);  // beneath everything
    EXPECT_TRUE(all_finite(cyber_metric("", "1234567890", "", kNaN)));
}

// ---- cyberpunk speed gauge ----------------------------------------------------------------------

TEST(SpeedCyberpunk, ThirtyFivePiecesAtEveryScale) {
    for (const float s : {0.25f, 1.0f, 3.7f}) {
        const auto pieces =
            speedometer::cyberpunk::build_segments({35 * s, 130 * s}, {125 * s, 30 * s}, 475 * s, 10 * s, 42 * s, 3.5f * s);
        ASSERT_EQ(pieces.size(), 35u) << s;
        EXPECT_NEAR(pieces.front().fraction, 0.0103f, 1e-4f);
        EXPECT_NEAR(pieces.back().fraction, 0.9639f, 1e-4f);
        for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_GT(pieces[i].fraction, pieces[i - 1].fraction);
        // The corner piece (11th) spans the bar's thickness at the corner's height.
        EXPECT_NEAR(pieces[10].corners[1].y, 30 * s - 21 * s, 1e-3f);
        EXPECT_NEAR(pieces[10].corners[2].y, 30 * s + 21 * s, 1e-3f);
        EXPECT_NEAR(pieces[10].corners[1].x, 125 * s + 13.5f * s, 1e-3f);
    }
    EXPECT_TRUE(speedometer::cyberpunk::build_segments({0, 0}, {0, 5}, 100, 10, 42, 3.5f).empty());
}

// The fills drawn on one piece of the bar (bounds as the piece's corners), in drawing order.
std::vector<FillOp> on_piece(const RecordingFrame& f, const speedometer::cyberpunk::CyberpunkSegment& p) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const PointF c : p.corners)
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    return testing::fills_where(f, [&](const FillOp& o) {
        const RectF b = bounds(o.path);
        return std::abs(b.x - x0) < 1e-3f && std::abs(b.y - y0) < 1e-3f && std::abs(b.x + b.w - x1) < 1e-3f &&
               std::abs(b.y + b.h - y1) < 1e-3f;
    });
}

RecordingFrame cyber_gauge(std::string_view value, float fraction, RectF r = {0, 0, 485, 155}, bool background = false,
                           std::string palette = "default", float op = 1.0f) {
    RecordingFrame f;
    ElementStyleContext ctx;
    ctx.palette_id = std::move(palette);
    speedometer::draw_speedometer(f, r, value, "km/h", fraction, op, style::SpeedometerStyle::Cyberpunk, ctx, background,
                                  "22 mph", false, false);
    return f;
}

TEST(SpeedCyberpunk, PiecesLightWithTheFraction) {
    struct Case {
        float fraction;
        std::size_t lit;
    };
    for (const Case c : {Case{0.0f, 0}, Case{0.25f, 9}, Case{0.5f, 18}, Case{0.75f, 27}, Case{0.9f, 32}, Case{1.0f, 35},
                         Case{1.4f, 35}, Case{-1.0f, 0}, Case{kNaN, 0}}) {
        const auto f = cyber_gauge("36", c.fraction);
        // The count is the behaviour: each piece reached lit, each other one a faint track in its light edge.
        EXPECT_EQ(f.ops_of<FillOp>().size(), 35u) << c.fraction;
        EXPECT_EQ(lit_fills(f, 0.15f).size(), 35u - c.lit) << c.fraction;
        EXPECT_EQ(f.ops_of<StrokeOp>().size(), 35u - c.lit) << c.fraction;
    }
    // Default palette: the look's grey-white to red gradient, sampled at each piece's fraction.
    const auto full = cyber_gauge("36", 1.0f);
    const auto pieces = speedometer::cyberpunk::build_segments({35, 130}, {125, 30}, 475, 10, 42, 3.5f);
    const auto lit_piece = [](const RecordingFrame& f, const speedometer::cyberpunk::CyberpunkSegment& p) {
        const auto on = on_piece(f, p);
        // Lit, with no faint base beneath.
        if (on.size() != 1u) {
            ADD_FAILURE() << on.size() << " fills on the piece at " << p.fraction;
            return Rgba{};
        }
        return on[0].colour;
    };
    EXPECT_EQ(lit_piece(full, pieces[0]), GradientPalette::color_at(palette_by_id("default").stops, pieces[0].fraction, 1.0f));
    // The last piece (0.9639) lies between the stops at 0.82 and 1.0.
    EXPECT_NEAR(lit_piece(full, pieces.back()).r, 0.88f + 0.12f * ((pieces.back().fraction - 0.82f) / 0.18f), 1e-5f);
    const auto ice = cyber_gauge("36", 1.0f, {0, 0, 485, 155}, false, "ice");
    EXPECT_EQ(lit_piece(ice, pieces[0]), GradientPalette::color_at(palette_by_id("ice").stops, pieces[0].fraction, 1.0f));
}

TEST(SpeedCyberpunk, ScaledCentredAndTexts) {
    // A wide rectangle scales to the height and centres horizontally.
    const auto wide = cyber_gauge("25.3", 0.5f, {0, 0, 970, 155}, true);
    const TextRun value = run_of(wide, "25.3");
    EXPECT_NEAR(value.position.x, 242.5f + 265.0f, 1e-3f);
    EXPECT_NEAR(value.position.y, 110.0f, 1e-3f);
    EXPECT_NEAR(value.size, 72.0f * 0.85f, 1e-3f);
    const auto backdrop = testing::fills_where(wide, [](const FillOp& o) { return bounds(o.path) == RectF{0, 0, 970, 155}; });
    ASSERT_EQ(backdrop.size(), 1u);
    EXPECT_EQ(backdrop[0].colour, (Rgba{0, 0, 0, 0.6f}));
    EXPECT_EQ(testing::draw_index(wide, backdrop[0]), 0);  // beneath everything
    // The unit starts half the estimated value width right of the centre, plus 10 s.
    EXPECT_NEAR(run_of(wide, "km/h").position.x, 507.5f + 10.0f + 4.0f * value.size * 0.28f, 1e-3f);
    EXPECT_EQ(run_of(wide, "km/h").h_align, HAlign::Left);
    EXPECT_NEAR(run_of(wide, "22 mph").position.y, 142.0f, 1e-3f);
    EXPECT_NEAR(run_of(wide, "22 mph").size, 15.0f, 1e-3f);

    // A tall one scales to the width (s = 0.5) and centres vertically.
    const auto tall = cyber_gauge("128.4", 0.5f, {0, 0, 242.5f, 400});
    EXPECT_NEAR(run_of(tall, "128.4").size, 36.0f * 0.62f, 1e-3f);
    EXPECT_NEAR(run_of(tall, "128.4").position.y, (400.0f - 77.5f) / 2.0f + 55.0f, 1e-3f);
    // An empty value still places the unit as if it had one character.
    const auto blank = cyber_gauge("", 0.5f);
    EXPECT_NEAR(run_of(blank, "km/h").position.x, 265.0f + 10.0f + 72.0f * 0.28f, 1e-3f);

    EXPECT_TRUE(cyber_gauge("36", 0.5f, {0, 0, 485, 155}, true, "default", 0.0f).ops().empty());
}

}  // namespace
}  // namespace corvanta::compositor::drawing
