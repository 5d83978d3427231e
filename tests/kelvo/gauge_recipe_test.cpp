/*
 * Feeds the gauge's frame state with hand-picked times and readings, then checks the smoothed
 * ratio, tick milestones, neon and power surges that come out. step() judges each frame against
 * the one before, so the order of calls and the gaps between times decide the result. The first
 * frame therefore sets a starting point, and the following ones cross ticks or thresholds.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "kelvo/recipes/angular_side_gauge_recipe.h"

namespace kelvo {
namespace {

// Ratio and metres per second both come from one reading, so the settings cannot contradict each
// other.
AngularSideGaugeSettings speed(float kmh, float max = 60.0f) {
    AngularSideGaugeSettings s;
    s.value = kmh;
    s.ratio = kmh / max;
    s.valid = true;
    s.maximum = max;
    s.speed_mps = kmh / 3.6f;
    s.reaction_enabled = true;
    return s;
}

AngularSideGaugeSettings power(float watts, float threshold = 250.0f) {
    AngularSideGaugeSettings s;
    s.metric = 1;
    s.value = watts;
    s.power_w = watts;
    s.maximum = 600.0f;
    s.ratio = watts / 600.0f;
    s.valid = true;
    s.reaction_enabled = true;
    s.power_surge_enabled = true;
    s.power_surge_threshold_watts = threshold;
    return s;
}

TEST(KelvoGaugeTicks, NiceScales) {
    struct Case {
        float max;
        std::vector<float> ticks;
        std::uint8_t precision;
    };
    // The step decides the precision: 2.5 is divided in steps of 0.5 and needs one decimal. A
    // maximum of 0 or NaN gives no ticks.
    const std::vector<Case> cases = {
        {60, {0, 20, 40, 60}, 0}, {100, {0, 20, 40, 60, 80, 100}, 0}, {2.5f, {0, 0.5f, 1, 1.5f, 2, 2.5f}, 1}, {0, {}, 0},
        {std::nanf(""), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        const auto t = tick_layout(c.max);
        ASSERT_EQ(t.ticks.size(), c.ticks.size());
        for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_FLOAT_EQ(t.ticks[i], c.ticks[i]);
        EXPECT_EQ(t.precision, c.precision);
    }
}

TEST(KelvoGaugeMotion, SmoothsAndSnaps) {
    AngularSideGaugeState state;
    auto s = speed(12);  // ratio 0.2
    (void)state.step(1.0, s);
    EXPECT_FLOAT_EQ(state.displayed(), 0.2f);  // the first live frame snaps
    s = speed(48);                             // ratio 0.8
    auto p = state.step(1.0 + 1.0 / 60.0, s);
    // In 1/60 s the ratio covers 1 - exp(-12/60), about 0.1813, of the 0.6 gap: 0.2 + 0.10876 =
    // 0.30876. The velocity is that step over its time, 0.10876 * 60 = 6.526.
    EXPECT_NEAR(p.displayed_ratio, 0.30876, 1e-5);
    EXPECT_NEAR(p.ratio_velocity, 6.526, 0.01);
    EXPECT_FLOAT_EQ(p.target_ratio, 0.8f);
    // A repeated frame advances nothing.
    p = state.step(1.0 + 1.0 / 60.0, s);
    EXPECT_NEAR(p.displayed_ratio, 0.30876, 1e-5);
    // A one-second pause snaps to the target.
    p = state.step(2.1, s);
    EXPECT_FLOAT_EQ(p.displayed_ratio, 0.8f);
    EXPECT_EQ(p.ratio_velocity, 0.0f);
    // Invalid telemetry: target 0, not valid.
    s.valid = false;
    p = state.step(2.2, s);
    EXPECT_FALSE(p.valid);
    // Smoothing over 0.1 s would still leave part of the old 0.8, so this also shows that invalid
    // data drops to 0 at once.
    EXPECT_EQ(p.displayed_ratio, 0.0f);
}

TEST(KelvoGaugeMilestones, FireOnceAndReArmBelowTheTick) {
    AngularSideGaugeState state;
    double t = 10.0;
    auto frame = [&](float kmh) {
        t += 1.0 / 60.0;
        return state.step(t, speed(kmh));
    };
    (void)frame(35);
    // Going from 35 to 45 crosses 40, which is index 2 on the 0, 20, 40, 60 scale.
    auto p = frame(45);
    ASSERT_TRUE(state.milestone());
    EXPECT_EQ(state.milestone()->index, 2u);
    EXPECT_TRUE(p.reaction_active);
    EXPECT_FLOAT_EQ(p.reaction_milestone_ratio, 40.0f / 60.0f);
    EXPECT_EQ(p.reaction_seed, 2.0f);
    EXPECT_FALSE(state.tick_armed(2));
    // Dropping to just below the tick does not re-arm it; 40/60 - 0.01 does.
    (void)frame(39.9f);
    // 39.9 / 60 = 0.665 is only 0.0017 under the tick, while 39.4 / 60 = 0.6567 reaches the re-arm
    // limit.
    EXPECT_FALSE(state.tick_armed(2));
    (void)frame(39.4f);
    EXPECT_TRUE(state.tick_armed(2));
    // The reaction lives two seconds.
    t += 2.5;
    p = state.step(t, speed(39.4f));  // a long gap restarts and cancels
    EXPECT_FALSE(p.reaction_active);
}

TEST(KelvoGaugeNeon, ActivationAtAndAboveTheThreshold) {
    AngularSideGaugeState state;
    auto s = speed(36);  // 10 m/s
    s.continuous_neon_enabled = true;
    s.continuous_neon_threshold_mps = s.speed_mps;
    auto p = state.step(5.0, s);
    EXPECT_TRUE(p.continuous_neon);
    EXPECT_FLOAT_EQ(p.neon_activation, 0.65f);
    EXPECT_FLOAT_EQ(p.neon_excess, 0.0f);
    s.continuous_neon_threshold_mps = 5.0f;
    s.distance_m = 25.0;
    s.sample_time = 5.0;
    // Time stands still here, yet the phase moves, because it follows distance: 25 / 10 = 2.5
    // laps, leaving 0.5. At twice the threshold the activation is full.
    p = state.step(5.0, s);
    EXPECT_FLOAT_EQ(p.neon_phase, 0.5f);  // 25 m over a 10 m lap
    EXPECT_FLOAT_EQ(p.neon_activation, 1.0f);
}

TEST(KelvoGaugeSurge, StepsFireWithTheirStrengthAndReArm) {
    AngularSideGaugeState state;
    double t = 3.0;
    auto frame = [&](float w) {
        t += 1.0 / 60.0;
        return state.step(t, power(w));
    };
    (void)frame(290);
    // 290 to 310 crosses 300 W, step 1 over a threshold of 250. That step re-arms 15 W lower, so
    // 286 is not enough and 285 is.
    auto p = frame(310);
    ASSERT_TRUE(state.discharge());
    EXPECT_EQ(state.discharge()->step, 1u);
    EXPECT_FLOAT_EQ(state.discharge()->strength, 0.75f);
    EXPECT_TRUE(p.power_energized && p.power_discharge_active);
    EXPECT_FLOAT_EQ(p.surge_event_origin, 300.0f / 600.0f);
    EXPECT_FALSE(state.step_armed(1));
    (void)frame(286);
    EXPECT_FALSE(state.step_armed(1));
    (void)frame(285);
    EXPECT_TRUE(state.step_armed(1));
    // Below the threshold with the discharge still running: energised with no activation.
    p = frame(200);
    EXPECT_TRUE(p.power_energized);
    EXPECT_EQ(p.surge_activation, 0.0f);
}

}  // namespace
}  // namespace kelvo
