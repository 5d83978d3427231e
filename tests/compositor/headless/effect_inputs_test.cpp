/*
 * Checks how one moment's telemetry, segment state and gauge settings become bounded numbers and
 * fills for the effects. Most tests fill a point or a segment state, pass it by pointer to
 * telemetry_effect_inputs and read the returned values, where a valid flag tells a real zero from
 * a missing reading. The last two tests call speed_of_sound_at and resolve_gauge_fill directly.
 * Nothing is shared between tests, so they can run in any order.
 */
#include "compositor/headless/effect_inputs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace corvanta::compositor::headless {
namespace {

using ActiveSegment = segment_overlay::state::SegmentOverlayEntry;
using segment_overlay::state::SegmentOverlayState;
using telemetry::SportType;
using telemetry::TelemetryPoint;

// The ratio is speed in the displayed unit over a top speed set by sport and unit system, held to
// 0..1.
TEST(EffectInputs, SpeedRatioFollowsSportAndUnitSystem) {
    struct Case {
        SportType sport;
        bool imperial;
        double speed;
        float ratio;
    };
    // 10 m/s is 36 km/h, and 36 / 60 = 0.6; in imperial it is 22.369 mph, and 22.369 / 40 =
    // 0.55923. Running: 12.5 km/h / 25 = 0.5. Motorsport at 360 km/h is past its top and held at
    // 1. A negative speed becomes 0 yet stays valid.
    const Case cases[] = {
        {SportType::Cycling, false, 10.0, 0.6f},   {SportType::Cycling, true, 10.0, 0.55923f},
        {SportType::Running, false, 3.4722, 0.5f}, {SportType::Motorsport, false, 100.0, 1.0f},
        {SportType::Cycling, false, -4.0, 0.0f},
    };
    for (const auto& c : cases) {
        TelemetryPoint p;
        p.speed_mps = c.speed;
        const auto out = telemetry_effect_inputs({.sample = &p, .imperial = c.imperial, .sport = c.sport});
        EXPECT_TRUE(out.speed_ratio.valid);
        EXPECT_NEAR(out.speed_ratio.value, c.ratio, 1e-4) << c.speed;
        // Compares value and flag together: with a speed present, the general intensity is the
        // speed ratio itself.
        EXPECT_EQ(out.normalized_intensity, out.speed_ratio);
        EXPECT_GE(out.speed_mps.value, 0.0f);
    }
}

TEST(EffectInputs, RatiosOfTheOtherChannels) {
    TelemetryPoint p;
    p.heart_rate_bpm = 150;
    p.gradient_pct = -30.0;
    p.power_w = 300;
    p.cadence_rpm = 90;
    auto out = telemetry_effect_inputs({.sample = &p, .ftp = 250});
    EXPECT_FLOAT_EQ(out.heart_rate_ratio.value, 0.75f);  // no known maximum: 200
    // The percentage passes through unclamped while its ratio stops at -1, so a descent keeps its
    // sign in both.
    EXPECT_FLOAT_EQ(out.grade_percent.value, -30.0f);
    EXPECT_FLOAT_EQ(out.grade_ratio.value, -1.0f);
    // 300 W over an FTP of 250 is 1.2, held at 1.
    EXPECT_FLOAT_EQ(out.power_ratio.value, 1.0f);
    // Cadence is scaled by sport: 90 / 120 = 0.75 here, 90 / 200 = 0.45 for running below.
    EXPECT_FLOAT_EQ(out.cadence_ratio.value, 0.75f);

    out = telemetry_effect_inputs(
        {.sample = &p, .max_heart_rate_known = true, .max_heart_rate = 180, .ftp = 0, .sport = SportType::Running});
    EXPECT_NEAR(out.heart_rate_ratio.value, 150.0f / 180.0f, 1e-6);
    EXPECT_FLOAT_EQ(out.power_ratio.value, 1.0f);  // FTP 0 counts as 1, not a division by zero
    EXPECT_FLOAT_EQ(out.cadence_ratio.value, 0.45f);
}

TEST(EffectInputs, MissingOrBrokenValuesStayInvalidAtZero) {
    TelemetryPoint p;
    p.speed_mps = std::numeric_limits<double>::quiet_NaN();
    p.gradient_pct = std::numeric_limits<double>::infinity();
    const auto out = telemetry_effect_inputs(
        {.trigger = std::numeric_limits<float>::quiet_NaN(),
         .sample = &p,
         .wbal = telemetry::WbalReading{.wbal_j = -50.0f, .wbal_fraction = std::numeric_limits<float>::quiet_NaN()}});
    // Covers NaN, infinity and readings that were never set; each must give value 0 as well as a
    // false flag, so a consumer that ignores the flag still gets a finite number.
    for (const auto& v : {out.speed_mps, out.speed_ratio, out.grade_percent, out.grade_ratio, out.power_watts, out.heart_rate_bpm,
                          out.wbal_ratio, out.segment_delta_seconds, out.event_trigger}) {
        EXPECT_FALSE(v.valid);
        EXPECT_EQ(v.value, 0.0f);
    }
    EXPECT_TRUE(out.wbal_joules.valid);  // at or below 0 is stored as 0, still valid
    EXPECT_EQ(out.wbal_joules.value, 0.0f);

    // With no sample the speed channels are invalid, while the trigger stands on its own and is
    // clamped from 3 to 1.
    const auto nothing = telemetry_effect_inputs({.trigger = 3.0f});
    EXPECT_EQ(nothing.event_trigger, (EffectValue{1.0f, true}));
    EXPECT_FALSE(nothing.speed_ratio.valid);
}

// Runs from 100 s to 200 s, so t = 150 is halfway and the expected pace is half the PR time.
// Without a PR time the field keeps its default.
ActiveSegment segment(std::size_t index, bool kom, bool pr, std::uint8_t climb, std::optional<std::uint32_t> pr_time) {
    ActiveSegment s;
    s.segment_index = index;
    s.is_kom = kom;
    s.is_pr = pr;
    s.climb_category = climb;
    if (pr_time) s.pr_time_seconds = static_cast<float>(*pr_time);
    s.start_time = 100.0;
    s.end_time = 200.0;
    return s;
}

TEST(EffectInputs, SegmentDeltaUsesTheHighestRankedActiveSegment) {
    SegmentOverlayState state;
    // the category-4 climb (rank 140) outranks the PR-less flat one; the KOM one outranks both
    state.active = {segment(0, false, false, 4, 60), segment(1, true, false, 0, 80), segment(2, false, false, 0, 10)};
    // halfway through: 50 s elapsed against 40 s of PR pace
    auto out = telemetry_effect_inputs({.segments = &state, .t = 150.0});
    // The value also names the winner: the climb would give 50 - 30 = 20 and the flat segment 50 -
    // 5 = 45.
    EXPECT_FLOAT_EQ(out.segment_delta_seconds.value, 10.0f);
    // The ratio is the delta over 60 s, held to -1..1; the -100 s below therefore reads -1.
    EXPECT_NEAR(out.segment_delta_ratio.value, 10.0f / 60.0f, 1e-6);

    // equal rank: the later segment wins; a ghost delta takes precedence when given
    state.active = {segment(0, false, false, 0, 80), segment(1, false, false, 0, 300)};
    out = telemetry_effect_inputs({.segments = &state, .t = 150.0});
    EXPECT_FLOAT_EQ(out.segment_delta_seconds.value, -100.0f);
    EXPECT_FLOAT_EQ(out.segment_delta_ratio.value, -1.0f);
    // 99 is no segment's index, so reading 1 afterwards proves the callback ran, and for the later
    // segment.
    std::size_t asked = 99;
    out = telemetry_effect_inputs({.segments = &state,
                                   .delta_vs_pr =
                                       [&](const ActiveSegment& s, double, std::optional<double>) {
                                           asked = s.segment_index;
                                           return std::optional<float>(-2.5f);
                                       },
                                   .t = 150.0});
    EXPECT_EQ(asked, 1u);
    EXPECT_FLOAT_EQ(out.segment_delta_seconds.value, -2.5f);

    // no PR time, or a segment without length: no delta
    state.active = {segment(0, false, false, 0, std::nullopt)};
    EXPECT_FALSE(telemetry_effect_inputs({.segments = &state, .t = 150.0}).segment_delta_seconds.valid);
    state.active = {segment(0, false, false, 0, 60)};
    // End equals start, so there is no length to divide the elapsed time by.
    state.active[0].end_time = 100.0;
    EXPECT_FALSE(telemetry_effect_inputs({.segments = &state, .t = 150.0}).segment_delta_seconds.valid);
}

// Below sea level the sea-level speed holds. At 12000 m the standard atmosphere's temperature no
// longer falls with height, and the near-exact comparison there fails on even a small change to
// the constants.
TEST(EffectInputs, SpeedOfSoundBelowAndAboveTheTropopause) {
    EXPECT_NEAR(speed_of_sound_at(0.0), 340.29, 0.005);
    EXPECT_NEAR(speed_of_sound_at(-200.0), 340.29, 0.005);
    EXPECT_DOUBLE_EQ(speed_of_sound_at(12000.0), 295.06801842964956);
}

TEST(EffectInputs, GaugeFillNeedsEveryColourItUses) {
    using style::GaugeFillMode;
    // An unset colour is nullopt; a set one must parse as a hex colour, so a name such as "red"
    // counts as unusable.
    struct Case {
        GaugeFillMode mode;
        std::optional<std::string> start, end;
        GaugeFill expected;
    };
    // Solid needs the start colour only, Gradient needs both, and VariantDefault gives no fill
    // even with two good colours.
    const Case cases[] = {
        {GaugeFillMode::VariantDefault, "#ff0000", "#00ff00", GaugeFill::None},
        {GaugeFillMode::Solid, "#ff0000", std::nullopt, GaugeFill::Solid},
        {GaugeFillMode::Solid, "red", std::nullopt, GaugeFill::None},
        {GaugeFillMode::Gradient, "#ff0000", "#00ff00", GaugeFill::Gradient},
        {GaugeFillMode::Gradient, "#ff0000", "#zz0000", GaugeFill::None},
    };
    for (const auto& c : cases) {
        style::AngularSideGaugeConfig cfg;
        cfg.fill_mode = c.mode;
        cfg.fill_start_color = c.start;
        cfg.fill_end_color = c.end;
        EXPECT_EQ(resolve_gauge_fill(cfg).mode, c.expected) << static_cast<int>(c.mode) << " " << c.start.value_or("");
    }
    style::AngularSideGaugeConfig cfg;
    cfg.fill_mode = GaugeFillMode::Gradient;
    cfg.fill_start_color = "#ff0000";
    cfg.fill_end_color = "#0000ff";
    cfg.fill_opacity = 2.0f;
    const auto fill = resolve_gauge_fill(cfg);
    EXPECT_EQ(fill.start, (drawing::Rgba{1, 0, 0, 1}));
    EXPECT_EQ(fill.end, (drawing::Rgba{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(fill.opacity, 1.0f);
    // NaN would slip through an ordinary min/max clamp unpredictably, so it has its own
    // expectation: full opacity.
    cfg.fill_opacity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(resolve_gauge_fill(cfg).opacity, 1.0f);
}

}  // namespace
}  // namespace corvanta::compositor::headless
