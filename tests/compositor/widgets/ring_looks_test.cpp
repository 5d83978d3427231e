// The ring and LED looks: the gradient-ring metric readout, and the gradient-ring and
// segmented-LED speed gauges.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/widgets/led_lamps.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::all_finite;
using testing::bounds;
using testing::centre;
using testing::draw_index;
using testing::draw_index_of_text;
using testing::fills_at;
using testing::fills_centred_at;
using testing::fills_where;
using testing::first_point;
using testing::last_point;
using testing::run_of;
using testing::runs_of;
using testing::sorted_texts;
using testing::strokes_where;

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

// The ring's track is the faint stroke; the level arc is drawn at full strength over it.
std::vector<StrokeOp> tracks(const RecordingFrame& f) {
    return strokes_where(f, [](const StrokeOp& s) { return s.stroke.colour.a < 0.5f; });
}
std::vector<StrokeOp> level_arcs(const RecordingFrame& f) {
    return strokes_where(f, [](const StrokeOp& s) { return s.stroke.colour.a >= 0.5f; });
}

RecordingFrame metric_ring(std::string_view value, std::string_view unit, float level, float op = 1.0f, bool dark = false,
                           bool bold = false, bool icons = false) {
    RecordingFrame f;
    draw_metric_gradient_ring(f, {0, 0, 300, 100}, "HR", value, unit, {1, 0, 0, 1}, op, level, {}, dark, bold, icons);
    return f;
}

TEST(MetricGradientRing, GeometryOfA300By100Widget) {
    const auto f = metric_ring("142", "bpm", 0.5f);
    const auto track = tracks(f);
    const auto level = level_arcs(f);
    ASSERT_EQ(track.size(), 1u);
    ASSERT_EQ(level.size(), 1u);
    const PointF c{150, 50};
    // R = 0.45 * min(120, 100) = 45: ring radius 33.75, stroke 6.75, track from the lower left.
    EXPECT_NEAR(distance(first_point(track[0].path), c), 33.75f, 1e-3f);
    EXPECT_NEAR(first_point(track[0].path).x, on_circle(c, 33.75f, 0.75f * kPi).x, 1e-3f);
    EXPECT_FLOAT_EQ(track[0].stroke.width, 6.75f);
    EXPECT_EQ(track[0].stroke.cap, LineCap::Butt);
    EXPECT_FLOAT_EQ(track[0].stroke.colour.a, 0.15f);
    // Level 0.5 ends at the top (3 pi / 2) in the mean of the two accent colours, rounded, over the track.
    EXPECT_LT(draw_index(f, track[0]), draw_index(f, level[0]));
    const PointF end = last_point(level[0].path);
    EXPECT_NEAR(end.x, 150.0f, 1e-3f);
    EXPECT_NEAR(end.y, 50.0f - 33.75f, 1e-3f);
    EXPECT_EQ(level[0].stroke.cap, LineCap::Round);
    const auto palette = AccentPalette::from_accent(ElementStyleContext{}.gradient_accent_color);
    expect_colour(level[0].stroke.colour, mix(palette.accent, palette.accent_secondary, 0.5f, 1.0f));

    EXPECT_EQ(sorted_texts(f), (std::vector<std::string>{"142", "HR", "bpm"}));
    const TextRun value = run_of(f, "142");
    // 0.6 R, less what its corners need to keep 8 px clear of the ring's inner edge.
    EXPECT_LE(value.size, 27.0f);
    EXPECT_GE(value.size, 24.0f);
    EXPECT_EQ(value.h_align, HAlign::Center);
    // Its letters stand on the ring's middle.
    const auto ink = text::ink_box(value);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->x + 0.5f * ink->w, 150.0f, 0.01f);
    EXPECT_NEAR(ink->y + 0.5f * ink->h, 50.0f, 0.01f);
    const TextRun label = run_of(f, "HR");
    EXPECT_FLOAT_EQ(label.position.x, 225.0f);
    EXPECT_FLOAT_EQ(label.size, 22.0f);
    EXPECT_FLOAT_EQ(label.colour.a, 0.7f);
    const TextRun unit = run_of(f, "bpm");
    EXPECT_FLOAT_EQ(unit.position.y, 60.0f);
    expect_colour(unit.colour, mix(palette.accent, palette.accent_secondary, 0.3f, 0.8f));
}

TEST(MetricGradientRing, LevelsOutsideTheScale) {
    for (const float level : {0.0f, -0.4f, kNaN, std::numeric_limits<float>::infinity() * -1.0f}) {
        const auto f = metric_ring("0", "bpm", level);
        EXPECT_EQ(tracks(f).size(), 1u) << level;
        EXPECT_TRUE(level_arcs(f).empty()) << level;
    }
    const auto full = level_arcs(metric_ring("200", "bpm", 1.7f));
    ASSERT_EQ(full.size(), 1u);
    const PointF end = last_point(full[0].path);
    // The ring of a value that nearly fills it widens by a hair to keep it clear.
    const PointF want = on_circle({150, 50}, 33.75f, 2.25f * kPi);
    EXPECT_NEAR(end.x, want.x, 0.05f);
    EXPECT_NEAR(end.y, want.y, 0.05f);
}

// A short value keeps the size its length gives it where its corners keep clear of the ring's
// inner edge; a long one shrinks until they do, the ring keeping its size.
TEST(MetricGradientRing, ValueSizeByLengthAndUnit) {
    struct Case {
        const char* value;
        const char* unit;
        float size;  // by its length alone
    };
    for (const Case c : {Case{"142", "bpm", 27.0f}, Case{"12345", "bpm", 27.0f * 0.7f}, Case{"1234567890", "bpm", 13.5f},
                         Case{"142", "", 20.25f}}) {
        const auto f = metric_ring(c.value, c.unit, 0.3f);
        const TextRun v = run_of(f, c.value);
        EXPECT_LE(v.size, c.size + 1e-4f) << c.value;
        const auto ink = text::ink_box(v);
        ASSERT_TRUE(ink) << c.value;
        EXPECT_NEAR(ink->y + 0.5f * ink->h, 50.0f, 0.01f) << c.value;
        // The corner's reach and an 8 px gap in pixel steps towards it.
        const float corner = std::hypot(ink->w, ink->h);
        EXPECT_LE(0.5f * corner + 8.0f * corner / std::max(ink->w, ink->h), 0.675f * 45.0f + 0.05f) << c.value;
        EXPECT_EQ(bounds(tracks(f)[0].path).w < 90.0f, true) << c.value;
        std::vector<std::string> want{c.value, "HR"};
        if (!std::string_view(c.unit).empty()) want.push_back(c.unit);  // no empty run for a missing unit
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sorted_texts(f), want) << c.value;
    }
    // Its size hangs on the value alone, not on the level.
    EXPECT_FLOAT_EQ(run_of(metric_ring("142", "bpm", 0.3f), "142").size, run_of(metric_ring("142", "bpm", 0.9f), "142").size);
}

TEST(MetricGradientRing, BackgroundOpacityBoldAndIcons) {
    const auto dark = metric_ring("142", "bpm", 0.5f, 0.5f, true);
    // The disc sits under the ring and the value.
    const auto discs = fills_centred_at(dark, {150, 50});
    ASSERT_EQ(discs.size(), 1u);
    const FillOp& disc = discs[0];
    EXPECT_FLOAT_EQ(disc.colour.a, 0.3f);
    EXPECT_NEAR(bounds(disc.path).w, 90.0f, 1e-3f);
    ASSERT_EQ(tracks(dark).size(), 1u);
    EXPECT_LT(draw_index(dark, disc), draw_index(dark, tracks(dark)[0]));
    EXPECT_LT(draw_index(dark, disc), draw_index_of_text(dark, "142"));
    EXPECT_TRUE(metric_ring("142", "bpm", 0.5f, 0.0f, true).ops().empty());
    EXPECT_TRUE(metric_ring("142", "bpm", 0.5f, kNaN, true).ops().empty());

    // Bold Labels: Inter bold, every text with its shadow first, label alpha 0.9.
    const auto bold = metric_ring("142", "bpm", 0.5f, 1.0f, false, true);
    EXPECT_EQ(sorted_texts(bold), (std::vector<std::string>{"142", "142", "HR", "HR", "bpm", "bpm"}));
    const auto value = runs_of(bold, "142");
    const auto label = runs_of(bold, "HR");
    ASSERT_EQ(value.size(), 2u);
    ASSERT_EQ(label.size(), 2u);
    // The text is drawn last, over its shadow.
    EXPECT_EQ(value.back().font, Font::named("Inter", FontWeight::Bold));
    EXPECT_FLOAT_EQ(label.back().colour.a, 0.9f);
    EXPECT_NE(label.front().colour, label.back().colour);

    const auto icons = metric_ring("142", "bpm", 0.5f, 1.0f, false, false, true);
    EXPECT_EQ(sorted_texts(icons), (std::vector<std::string>{"142", "bpm"}));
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
    ASSERT_EQ(strokes.size(), 1u);  // fraction 0: the track alone, no steps, caps or tip dot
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

constexpr PointF kRingCentre{100, 50};
constexpr float kRingRadius = 35.1f, kRingWidth = 9.9f;

// The gradient steps: butt-capped strokes of arcs on the ring (the track is the round-capped one).
std::vector<StrokeOp> ring_steps(const RecordingFrame& f) {
    return strokes_where(f, [](const StrokeOp& o) { return o.stroke.cap == LineCap::Butt; });
}

TEST(SpeedGradientRing, FiftyStepsCapsAndTipDot) {
    const auto full = gauge_ring("60", "km/h", 1.0f);
    const PointF c = kRingCentre;
    const auto angle = [](float f) { return 0.75f * kPi + 1.5f * kPi * f; };
    const auto steps = ring_steps(full);
    ASSERT_EQ(steps.size(), 50u);                    // the gradient is fifty steps, each its own colour
    ASSERT_EQ(full.ops_of<StrokeOp>().size(), 51u);  // and the track
    const auto palette = AccentPalette::from_accent(ElementStyleContext{}.gradient_accent_color);
    // Step i runs along the ring from i/50 to (i+1)/50 + 0.03 (no further than the value) and is
    // coloured at the mean of the two.
    struct Step {
        std::size_t index;
        float from, to;
    };
    for (const Step st : {Step{0, 0.0f, 0.05f}, Step{1, 0.02f, 0.07f}, Step{48, 0.96f, 1.0f}, Step{49, 0.98f, 1.0f}}) {
        SCOPED_TRACE(st.index);
        const auto& step = steps[st.index];
        EXPECT_NEAR(step.stroke.width, kRingWidth, 1e-4f);
        const PointF a = first_point(step.path), b = last_point(step.path);
        EXPECT_NEAR(a.x, on_circle(c, kRingRadius, angle(st.from)).x, 1e-3f);
        EXPECT_NEAR(a.y, on_circle(c, kRingRadius, angle(st.from)).y, 1e-3f);
        EXPECT_NEAR(b.x, on_circle(c, kRingRadius, angle(st.to)).x, 1e-3f);
        EXPECT_NEAR(b.y, on_circle(c, kRingRadius, angle(st.to)).y, 1e-3f);
        expect_colour(step.stroke.colour, mix(palette.accent, palette.accent_secondary, (st.from + st.to) / 2.0f, 1.0f));
    }

    // Round caps at both ends, the start one in the first accent; a white dot at the tip over the end cap.
    const PointF tip = on_circle(c, 35.1f, 2.25f * kPi);
    const auto starts = fills_centred_at(full, on_circle(c, 35.1f, angle(0.0f)));
    ASSERT_EQ(starts.size(), 1u);
    const RectF start = bounds(starts[0].path);
    EXPECT_NEAR(start.x + start.w / 2.0f, 100.0f - 0.70710677f * 35.1f, 1e-3f);
    EXPECT_NEAR(start.w, 2.0f * 0.11f * 45.0f, 1e-3f);
    EXPECT_EQ(starts[0].colour, (Rgba{palette.accent.r, palette.accent.g, palette.accent.b, palette.accent.a}));
    const auto at_tip = fills_centred_at(full, tip);
    ASSERT_EQ(at_tip.size(), 2u);  // the end cap, then the dot
    const FillOp& dot_op = at_tip.back();
    const RectF dot = bounds(dot_op.path);
    EXPECT_NEAR(dot.w, 2.0f * 0.088f * 45.0f, 1e-3f);
    EXPECT_EQ(dot_op.colour, (Rgba{1, 1, 1, 1}));
    EXPECT_NEAR(bounds(at_tip.front().path).w, 2.0f * 0.11f * 45.0f, 1e-3f);

    // A small fraction stops after the steps it reaches, still capped and dotted at its tip.
    const auto small = gauge_ring("5", "km/h", 0.05f);
    const auto small_steps = ring_steps(small);
    ASSERT_EQ(small_steps.size(), 3u);
    const PointF small_end = last_point(small_steps.back().path);
    EXPECT_NEAR(small_end.x, on_circle(c, kRingRadius, angle(0.05f)).x, 1e-3f);
    EXPECT_NEAR(small_end.y, on_circle(c, kRingRadius, angle(0.05f)).y, 1e-3f);
    const auto small_tip = fills_centred_at(small, on_circle(c, 35.1f, angle(0.05f)));
    ASSERT_EQ(small_tip.size(), 2u);
    EXPECT_EQ(small_tip.back().colour, (Rgba{1, 1, 1, 1}));
    EXPECT_TRUE(gauge_ring("5", "km/h", kNaN).ops_of<FillOp>().empty());
}

TEST(SpeedGradientRing, UnitSecondaryAndBackground) {
    const auto f = gauge_ring("36", "km/h", 0.5f, {0, 0, 200, 200}, true, "22 mph");
    const auto under_centre = fills_at(f, {100, 100});
    ASSERT_FALSE(under_centre.empty());
    const FillOp& disc = under_centre.front();  // the background, beneath everything
    EXPECT_EQ(draw_index(f, disc), 0);
    EXPECT_FLOAT_EQ(disc.colour.a, 0.6f);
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
            if (fill.colour.a == 1.0f && fill.colour != kUnlitLampEdge) out.push_back(fill);
        return out;
    };
    const auto empty = led("0", "km/h", 0.0f);
    EXPECT_EQ(empty.ops_of<FillOp>().size(), 20u);  // the look has twenty unlit segments
    EXPECT_TRUE(lit(empty).empty());
    // S = 100: segments 6.5 by 4.5; segment 0 at 150 degrees on the 38 px arc, the last at 30.
    const PointF c{100, 50};
    const auto first = fills_centred_at(empty, on_circle(c, 38.0f, 5.0f * kPi / 6.0f));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(bounds(first[0].path).w, 6.5f, 1e-3f);
    EXPECT_NEAR(bounds(first[0].path).h, 4.5f, 1e-3f);
    EXPECT_EQ(fills_centred_at(empty, on_circle(c, 38.0f, kPi / 6.0f)).size(), 1u);

    const auto half = lit(led("50", "km/h", 0.5f));
    ASSERT_EQ(half.size(), 10u);  // half the twenty segments
    for (const auto& fill : half) EXPECT_EQ(fill.colour, green);

    // A partly reached segment lights over the part reached, from its left edge.
    const auto more = lit(led("52", "km/h", 0.525f));
    ASSERT_EQ(more.size(), 11u);
    const auto partial =
        std::find_if(more.begin(), more.end(), [](const FillOp& o) { return std::fabs(bounds(o.path).w - 6.5f) > 1e-3f; });
    ASSERT_NE(partial, more.end());
    EXPECT_NEAR(bounds(partial->path).w, 3.25f, 1e-3f);  // half the segment's length
    EXPECT_EQ(partial->colour, amber);

    EXPECT_EQ(lit(led("99", "km/h", 1.5f)).size(), 20u);
    EXPECT_TRUE(lit(led("0", "km/h", kNaN)).empty());
    const auto top = led("99", "km/h", 1.0f);
    const auto last = fills_centred_at(top, on_circle(c, 38.0f, kPi / 6.0f));
    ASSERT_EQ(last.size(), 2u);  // unlit, then lit over it
    EXPECT_EQ(last.back().colour, (Rgba{1.0f, 0.2f, 0.2f, 1}));
}

TEST(SpeedSegmentedLed, MonospaceTextsWithoutStyleFontShadowOrMachShrink) {
    const auto f = led("1.234", "Mach", 0.3f);
    EXPECT_EQ(sorted_texts(f), (std::vector<std::string>{"1.234", "22 MPH", "MACH"}));  // no shadow copies
    const TextRun value = run_of(f, "1.234");
    EXPECT_EQ(value.font, (Font{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal}));
    EXPECT_NEAR(value.size, 15.84f, 1e-4f);
    EXPECT_FLOAT_EQ(value.position.y, 52.0f);
    EXPECT_NEAR(run_of(f, "MACH").position.y, 72.0f, 1e-4f);
    EXPECT_NEAR(run_of(led("--", "km/h", 0.0f), "--").size, 28.0f, 1e-4f);
    EXPECT_EQ(sorted_texts(led("36", "km/h", 0.3f)), (std::vector<std::string>{"22 MPH", "36", "KM/H"}));
}

}  // namespace
}  // namespace corvanta::compositor::drawing
