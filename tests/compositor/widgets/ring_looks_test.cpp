// The ring and LED looks: the gradient-ring metric readout, and the gradient-ring and
// segmented-LED speed gauges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "compositor/palettes/accent_palette.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::all_finite;
using testing::bounds;
using testing::first_point;
using testing::last_point;
using testing::run_of;
using testing::texts;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }
PointF on_circle(PointF c, float r, float angle) { return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)}; }
Rgba mix(Rgba a, Rgba b, float t, float alpha) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, alpha};
}
void expect_colour(Rgba got, Rgba want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

// ---- gradient-ring metric readout ---------------------------------------------------------------

RecordingFrame metric_ring(std::string_view value, std::string_view unit, float level, float op = 1.0f,
                           bool dark = false, bool bold = false, bool icons = false) {
    RecordingFrame f;
    draw_metric_gradient_ring(f, {0, 0, 300, 100}, "HR", value, unit, {1, 0, 0, 1}, op, level, {}, dark, bold, icons);
    return f;
}

TEST(MetricGradientRing, GeometryOfA300By100Widget) {
    const auto f = metric_ring("142", "bpm", 0.5f);
    const auto strokes = f.ops_of<StrokeOp>();
    ASSERT_EQ(strokes.size(), 2u);
    const PointF c{150, 50};
    // R = 0.45 * min(120, 100) = 45: ring radius 33.75, stroke 6.75, track from the lower left.
    EXPECT_NEAR(distance(first_point(strokes[0].path), c), 33.75f, 1e-3f);
    EXPECT_NEAR(first_point(strokes[0].path).x, on_circle(c, 33.75f, 0.75f * kPi).x, 1e-3f);
    EXPECT_FLOAT_EQ(strokes[0].stroke.width, 6.75f);
    EXPECT_EQ(strokes[0].stroke.cap, LineCap::Butt);
    EXPECT_FLOAT_EQ(strokes[0].stroke.colour.a, 0.15f);
    // Level 0.5 ends at the top (3 pi / 2) in the mean of the two accent colours, rounded.
    const PointF end = last_point(strokes[1].path);
    EXPECT_NEAR(end.x, 150.0f, 1e-3f);
    EXPECT_NEAR(end.y, 50.0f - 33.75f, 1e-3f);
    EXPECT_EQ(strokes[1].stroke.cap, LineCap::Round);
    const auto palette = AccentPalette::from_accent(ElementStyleContext{}.gradient_accent_color);
    expect_colour(strokes[1].stroke.colour, mix(palette.accent, palette.accent_secondary, 0.5f, 1.0f));

    EXPECT_EQ(texts(f), (std::vector<std::string>{"142", "HR", "bpm"}));
    const TextRun value = run_of(f, "142");
    EXPECT_FLOAT_EQ(value.size, 27.0f);
    EXPECT_EQ(value.h_align, HAlign::Center);
    EXPECT_NEAR(value.position.y, 50.0f - 0.05f * 45.0f, 1e-4f);
    const TextRun label = run_of(f, "HR");
    EXPECT_FLOAT_EQ(label.position.x, 225.0f);
    EXPECT_FLOAT_EQ(label.size, 22.0f);
    EXPECT_FLOAT_EQ(label.colour.a, 0.7f);
    const TextRun unit = run_of(f, "bpm");
    EXPECT_FLOAT_EQ(unit.position.y, 60.0f);
    expect_colour(unit.colour, mix(palette.accent, palette.accent_secondary, 0.3f, 0.8f));
}

TEST(MetricGradientRing, LevelsOutsideTheScale) {
    for (const float level : {0.0f, -0.4f, kNaN, std::numeric_limits<float>::infinity() * -1.0f})
        EXPECT_EQ(metric_ring("0", "bpm", level).ops_of<StrokeOp>().size(), 1u) << level;  // the track only
    const auto full = metric_ring("200", "bpm", 1.7f).ops_of<StrokeOp>();
    ASSERT_EQ(full.size(), 2u);
    const PointF end = last_point(full[1].path);
    const PointF want = on_circle({150, 50}, 33.75f, 2.25f * kPi);
    EXPECT_NEAR(end.x, want.x, 1e-3f);
    EXPECT_NEAR(end.y, want.y, 1e-3f);
}

TEST(MetricGradientRing, ValueSizeByLengthAndUnit) {
    struct Case {
        const char* value;
        const char* unit;
        float size;
        float y;
    };
    for (const Case c : {Case{"142", "bpm", 27.0f, 47.75f}, Case{"12345", "bpm", 27.0f * 0.7f, 47.75f},
                         Case{"1234567890", "bpm", 13.5f, 47.75f}, Case{"142", "", 20.25f, 50.0f - 3.6f}}) {
        const auto f = metric_ring(c.value, c.unit, 0.3f);
        EXPECT_NEAR(run_of(f, c.value).size, c.size, 1e-4f) << c.value;
        EXPECT_NEAR(run_of(f, c.value).position.y, c.y, 1e-4f) << c.value;
        EXPECT_EQ(texts(f).size(), std::string_view(c.unit).empty() ? 2u : 3u);
    }
}

TEST(MetricGradientRing, BackgroundOpacityBoldAndIcons) {
    const auto dark = metric_ring("142", "bpm", 0.5f, 0.5f, true);
    ASSERT_FALSE(dark.ops().empty());
    const auto* disc = std::get_if<FillOp>(&dark.ops().front());
    ASSERT_TRUE(disc);
    EXPECT_FLOAT_EQ(disc->colour.a, 0.3f);
    EXPECT_NEAR(bounds(disc->path).w, 90.0f, 1e-3f);
    EXPECT_TRUE(metric_ring("142", "bpm", 0.5f, 0.0f, true).ops().empty());
    EXPECT_TRUE(metric_ring("142", "bpm", 0.5f, kNaN, true).ops().empty());

    // Bold Labels: Inter bold, every text with its shadow first, label alpha 0.9.
    const auto bold = metric_ring("142", "bpm", 0.5f, 1.0f, false, true);
    EXPECT_EQ(texts(bold), (std::vector<std::string>{"142", "142", "HR", "HR", "bpm", "bpm"}));
    EXPECT_EQ(bold.ops_of<TextOp>()[1].run.font, Font::named("Inter", FontWeight::Bold));
    EXPECT_FLOAT_EQ(bold.ops_of<TextOp>()[3].run.colour.a, 0.9f);

    const auto icons = metric_ring("142", "bpm", 0.5f, 1.0f, false, false, true);
    EXPECT_EQ(texts(icons), (std::vector<std::string>{"142", "bpm"}));
    EXPECT_TRUE(all_finite(metric_ring("1234567890", "", kNaN)));
}

// ---- gradient-ring speed gauge ------------------------------------------------------------------

RecordingFrame gauge_ring(std::string_view value, std::string_view unit, float fraction, RectF r = {0, 0, 200, 100},
                          bool background = false, std::optional<std::string_view> secondary = std::nullopt) {
    RecordingFrame f;
    speedometer::draw_gradient_ring(f, r, value, unit, fraction, 1.0f, {}, background, secondary, false);
    return f;
}

TEST(SpeedGradientRing, RingGeometryAndValueSizes) {
    const auto f = gauge_ring("88", "km/h", 0.0f);
    const auto strokes = f.ops_of<StrokeOp>();
    ASSERT_EQ(strokes.size(), 1u);  // fraction 0: the track alone, no caps and no tip dot
    EXPECT_TRUE(f.ops_of<FillOp>().empty());
    // R = 100 * 0.5 * 0.9 = 45; ring radius 35.1, width 9.9.
    EXPECT_NEAR(distance(first_point(strokes[0].path), {100, 50}), 35.1f, 1e-3f);
    EXPECT_NEAR(strokes[0].stroke.width, 9.9f, 1e-4f);
    EXPECT_EQ(strokes[0].stroke.cap, LineCap::Round);

    struct Case {
        const char* value;
        float factor;
    };
    for (const Case c : {Case{"--", 0.65f}, Case{"88", 0.65f}, Case{"108", 0.55f}, Case{"108.5", 0.396f}})
        EXPECT_NEAR(run_of(gauge_ring(c.value, "km/h", 0.4f), c.value).size, c.factor * 45.0f, 1e-4f) << c.value;
    // Mach takes 2 px off, never below 1; other units keep the size.
    EXPECT_FLOAT_EQ(ring_value_size("1", "Mach", 2.5f / 0.65f), 1.0f);
    EXPECT_FLOAT_EQ(ring_value_size("1", "MACH", 20.0f), 11.0f);
    EXPECT_FLOAT_EQ(ring_value_size("1", "mph", 20.0f), 13.0f);
}

TEST(SpeedGradientRing, FiftyStepsCapsAndTipDot) {
    const auto full = gauge_ring("60", "km/h", 1.0f);
    ASSERT_EQ(full.ops_of<StrokeOp>().size(), 1u);  // the track
    const auto fills = full.ops_of<FillOp>();
    ASSERT_EQ(fills.size(), 53u);  // 50 steps, start cap, end cap, tip dot
    const PointF c{100, 50};
    const float inner = 35.1f - 4.95f, outer = 35.1f + 4.95f;
    const auto angle = [](float f) { return 0.75f * kPi + 1.5f * kPi * f; };
    // Each step is the ring sector a butt-capped stroke of its arc covers: step 1 runs from 1/50
    // to 2/50 + 0.03 and is coloured at the mean of the two.
    const auto& step1 = fills[1].path.points();
    EXPECT_NEAR(step1.front().x, on_circle(c, outer, angle(0.02f)).x, 1e-3f);
    EXPECT_NEAR(step1.front().y, on_circle(c, outer, angle(0.02f)).y, 1e-3f);
    EXPECT_NEAR(distance(step1[step1.size() / 2], c), inner, 1e-3f);
    const PointF far = on_circle(c, outer, angle(0.07f));
    EXPECT_TRUE(std::any_of(step1.begin(), step1.end(), [&](PointF p) { return distance(p, far) < 1e-3f; }));
    const auto palette = AccentPalette::from_accent(ElementStyleContext{}.gradient_accent_color);
    expect_colour(fills[1].colour, mix(palette.accent, palette.accent_secondary, 0.045f, 1.0f));
    // The last step ends exactly at the full sweep; every point of every step lies on the ring.
    const PointF tip_outer = on_circle(c, outer, angle(1.0f));
    const auto& last = fills[49].path.points();
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [&](PointF p) { return distance(p, tip_outer) < 1e-3f; }));
    for (int i = 0; i < 50; ++i)
        for (const PointF p : fills[i].path.points()) {
            const float d = distance(p, c);
            EXPECT_TRUE(std::fabs(d - inner) < 1e-3f || std::fabs(d - outer) < 1e-3f) << i;
        }

    const PointF tip = on_circle(c, 35.1f, 2.25f * kPi);
    const RectF start = bounds(fills[50].path);
    EXPECT_NEAR(start.x + start.w / 2.0f, 100.0f - 0.70710677f * 35.1f, 1e-3f);
    EXPECT_NEAR(start.w, 2.0f * 0.11f * 45.0f, 1e-3f);
    EXPECT_EQ(fills[50].colour, (Rgba{palette.accent.r, palette.accent.g, palette.accent.b, palette.accent.a}));
    const RectF dot = bounds(fills[52].path);
    EXPECT_NEAR(dot.x + dot.w / 2.0f, tip.x, 1e-3f);
    EXPECT_NEAR(dot.y + dot.h / 2.0f, tip.y, 1e-3f);
    EXPECT_NEAR(dot.w, 2.0f * 0.088f * 45.0f, 1e-3f);
    EXPECT_EQ(fills[52].colour, (Rgba{1, 1, 1, 1}));

    // A small fraction stops after the steps it reaches.
    EXPECT_EQ(gauge_ring("5", "km/h", 0.05f).ops_of<FillOp>().size(), 3u + 3u);
    EXPECT_TRUE(gauge_ring("5", "km/h", kNaN).ops_of<FillOp>().empty());
}

TEST(SpeedGradientRing, UnitSecondaryAndBackground) {
    const auto f = gauge_ring("36", "km/h", 0.5f, {0, 0, 200, 200}, true, "22 mph");
    const auto* disc = std::get_if<FillOp>(&f.ops().front());
    ASSERT_TRUE(disc);
    EXPECT_FLOAT_EQ(disc->colour.a, 0.6f);
    const TextRun unit = run_of(f, "km/h");
    EXPECT_NEAR(unit.position.y, 100.0f + 0.38f * 90.0f, 1e-3f);
    EXPECT_NEAR(unit.size, 0.16f * 90.0f, 1e-4f);
    const TextRun second = run_of(f, "22 mph");
    EXPECT_NEAR(second.size, 0.12f * 90.0f, 1e-4f);
    EXPECT_EQ(second.font, Font{});
    EXPECT_FLOAT_EQ(second.colour.a, 0.6f);

    // A light draw-style font keeps its weight with Bold Labels; only normal becomes bold.
    ElementStyleContext ctx;
    ctx.font = Font::named("Orbitron", FontWeight::Light);
    RecordingFrame light;
    speedometer::draw_gradient_ring(light, {0, 0, 200, 200}, "36", "km/h", 0.5f, 1.0f, ctx, false, std::nullopt, true);
    EXPECT_EQ(run_of(light, "36").font, Font::named("Orbitron", FontWeight::Light));
}

// ---- segmented-LED speed gauge ------------------------------------------------------------------

RecordingFrame led(std::string_view value, std::string_view unit, float fraction) {
    RecordingFrame f;
    ElementStyleContext ctx;
    ctx.font = Font::named("Orbitron");
    speedometer::draw_segmented_led(f, {0, 0, 200, 100}, value, unit, fraction, 1.0f, ctx, "22 MPH", true);
    return f;
}

TEST(SpeedSegmentedLed, SegmentsLightInBands) {
    const Rgba green{0.1f, 0.9f, 0.3f, 1}, amber{1.0f, 0.85f, 0.1f, 1};
    const auto lit = [](const RecordingFrame& f) {
        std::vector<FillOp> out;
        for (const auto& fill : f.ops_of<FillOp>())
            if (fill.colour.a == 1.0f) out.push_back(fill);
        return out;
    };
    const auto empty = led("0", "km/h", 0.0f);
    EXPECT_EQ(empty.ops_of<FillOp>().size(), 20u);
    EXPECT_TRUE(lit(empty).empty());
    // S = 100: segments 6.5 by 4.5; segment 0 at 150 degrees on the 38 px arc.
    const RectF first = bounds(empty.ops_of<FillOp>()[0].path);
    EXPECT_NEAR(first.w, 6.5f, 1e-3f);
    EXPECT_NEAR(first.h, 4.5f, 1e-3f);
    EXPECT_NEAR(first.x + 3.25f, 100.0f + 38.0f * std::cos(5.0f * kPi / 6.0f), 1e-3f);

    const auto half = lit(led("50", "km/h", 0.5f));
    ASSERT_EQ(half.size(), 10u);
    for (const auto& fill : half) EXPECT_EQ(fill.colour, green);

    const auto more = lit(led("52", "km/h", 0.525f));
    ASSERT_EQ(more.size(), 11u);
    EXPECT_EQ(more.back().colour, amber);
    EXPECT_NEAR(bounds(more.back().path).w, 3.25f, 1e-3f);  // half the segment's length

    EXPECT_EQ(lit(led("99", "km/h", 1.5f)).size(), 20u);
    EXPECT_TRUE(lit(led("0", "km/h", kNaN)).empty());
    EXPECT_EQ(lit(led("99", "km/h", 1.0f)).back().colour, (Rgba{1.0f, 0.2f, 0.2f, 1}));
}

TEST(SpeedSegmentedLed, MonospaceTextsWithoutStyleFontShadowOrMachShrink) {
    const auto f = led("1.234", "Mach", 0.3f);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"1.234", "MACH", "22 MPH"}));  // no shadow copies
    const TextRun value = run_of(f, "1.234");
    EXPECT_EQ(value.font, (Font{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal}));
    EXPECT_NEAR(value.size, 15.84f, 1e-4f);
    EXPECT_FLOAT_EQ(value.position.y, 52.0f);
    EXPECT_NEAR(run_of(f, "MACH").position.y, 72.0f, 1e-4f);
    EXPECT_NEAR(run_of(led("--", "km/h", 0.0f), "--").size, 28.0f, 1e-4f);
    EXPECT_EQ(texts(led("36", "km/h", 0.3f))[1], "KM/H");
}

}  // namespace
}  // namespace corvanta::compositor::drawing
