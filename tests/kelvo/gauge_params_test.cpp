/*
 * Pins down how gauge parameters are made fit for the shader. sanitized() returns a copy in which
 * bad numbers are replaced, ranges clamped, phases wrapped and features switched off when their
 * conditions fail; pack_uniform() then lays that copy out as float lanes and flag bits.
 * apply_fill_settings() filters the custom fill on its own path. The tables also check that
 * sanitising twice changes nothing more, and the last test covers the identity that the engine's
 * signature relies on.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "kelvo/effects/angular_side_gauge.h"
#include "kelvo/effects/curl_noise.h"
#include "kelvo/engine/engine.h"

namespace kelvo {
namespace {

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();

// Pairs NaN numbers with flags that ask for the features, so a feature that failed to check its
// numbers would stay on and show up.
AngularSideGaugeParams all_nan() {
    AngularSideGaugeParams p;
    p.display_value = p.display_max = p.opacity = p.target_ratio = p.displayed_ratio = p.ratio_velocity = nan_f;
    p.render_size = {nan_f, nan_f};
    p.ticks.fill(nan_f);
    // A count of 8 brings all the NaN ticks into use.
    p.major_tick_count = 8;
    p.power_zones = std::array<float, 6>{nan_f, nan_f, nan_f, nan_f, nan_f, nan_f};
    p.fill_start = p.fill_end = {nan_f, nan_f, nan_f};
    p.fill_alpha = p.reaction_intensity = nan_f;
    p.reaction_milestone_ratio = p.reaction_age = p.reaction_seed = nan_f;
    p.neon_phase = p.neon_excess = p.neon_activation = nan_f;
    p.surge_phase = p.surge_excess = p.surge_activation = p.surge_event_progress = nan_f;
    p.surge_event_origin = p.surge_event_strength = p.surge_seed = nan_f;
    p.valid = p.overflow = p.reactions = p.sparks = p.border_flash = p.reaction_active = true;
    p.continuous_neon = p.power_energized = p.power_discharge_active = true;
    p.fill_mode = 2;
    return p;
}

// The metric keeps its default, which the cases treat as speed; they set it to 1 for power.
AngularSideGaugeParams valid_speed(float value, float max) {
    AngularSideGaugeParams p;
    p.display_value = value;
    p.display_max = max;
    p.valid = true;
    return p;
}

TEST(KelvoGaugeSanitise, NanFrameTurnsEverythingOff) {
    const auto s = all_nan().sanitized();
    EXPECT_EQ(s.display_value, 0.0f);
    EXPECT_EQ(s.display_max, 0.0f);
    // The input claims to be valid, but a value or maximum that is not a number overrides the
    // claim.
    EXPECT_FALSE(s.valid);
    EXPECT_FALSE(s.overflow);
    // Opacity, fill alpha and reaction intensity fall back to 1, their neutral factor, while
    // values and ratios fall back to 0.
    EXPECT_EQ(s.opacity, 1.0f);
    EXPECT_EQ(s.target_ratio, 0.0f);
    EXPECT_EQ(s.displayed_ratio, 0.0f);
    EXPECT_EQ(s.fill_alpha, 1.0f);
    EXPECT_EQ(s.reaction_intensity, 1.0f);
    EXPECT_EQ(s.fill_mode, 0);
    EXPECT_FALSE(s.reactions || s.reaction_active || s.continuous_neon || s.power_energized || s.power_discharge_active);
    EXPECT_FALSE(s.power_zones);
    // Every float lane is a number.
    const auto u = pack_uniform(s);
    const auto* f = reinterpret_cast<const float*>(&u);
    // Indices 8 to 15 are skipped because they are not float lanes: integer bits viewed as a float
    // may look like NaN and still be right.
    for (std::size_t i = 0; i < sizeof u / 4; ++i)
        if (i < 8 || i >= 16) {
            EXPECT_TRUE(std::isfinite(f[i])) << "lane float " << i;
        }
    // A NaN left in a compared field would fail this too, since NaN never equals itself.
    EXPECT_EQ(s.sanitized(), s);
}

TEST(KelvoGaugeSanitise, RulesByCase) {
    struct Case {
        const char* what;
        AngularSideGaugeParams in;
        std::function<void(const AngularSideGaugeParams&)> check;
    };
    // Takes the base by value, edits that copy and returns it, so each row of the table can be a
    // single expression.
    auto with = [](AngularSideGaugeParams p, auto&& f) {
        f(p);
        return p;
    };
    // In the first two rows 105 over a maximum of 100 is overflow, but an excess of 0.00005 is
    // not, which leaves room for float rounding.
    const std::vector<Case> cases = {
        {"overflow above the maximum", valid_speed(105, 100), [](auto& s) { EXPECT_TRUE(s.overflow); }},
        {"within the overflow tolerance", valid_speed(100.00005f, 100), [](auto& s) { EXPECT_FALSE(s.overflow); }},
        {"reactions need an intensity",
         with(valid_speed(10, 60),
              [](auto& p) {
                  p.reactions = p.sparks = p.border_flash = true;
                  p.reaction_intensity = 0;
              }),
         [](auto& s) {
             EXPECT_FALSE(s.reactions);
             // The packed word is checked as well, because sparks and border flash must go dark
             // along with the reactions they belong to.
             EXPECT_EQ(pack_uniform(s).format[3] & (GaugeReactions | GaugeSparks | GaugeBorderFlash), 0u);
         }},
        {"reactions are for speed",
         with(valid_speed(10, 60),
              [](auto& p) {
                  // Metric 1 is not speed, so both the setting and the reaction already running
                  // are switched off.
                  p.metric = 1;
                  p.reactions = true;
                  p.reaction_active = true;
              }),
         [](auto& s) { EXPECT_FALSE(s.reactions || s.reaction_active); }},
        {"zones must increase strictly",
         with(valid_speed(10, 60),
              [](auto& p) {
                  p.metric = 1;
                  p.variant = 2;
                  // The repeated 0.4 is not a strict increase, so the whole set is dropped and not
                  // just the offending boundary.
                  p.power_zones = std::array<float, 6>{0, 0.2f, 0.4f, 0.4f, 0.8f, 1};
              }),
         [](auto& s) { EXPECT_FALSE(s.power_zones); }},
        {"zones kept for graphite power",
         with(valid_speed(10, 60),
              [](auto& p) {
                  p.metric = 1;
                  p.variant = 2;
                  // Negative zero compares equal to 0, so it passes as the first boundary.
                  p.power_zones = std::array<float, 6>{-0.0f, 0.2f, 0.4f, 0.5f, 0.8f, 1};
              }),
         [](auto& s) {
             EXPECT_TRUE(s.power_zones);
             EXPECT_NE(pack_uniform(s).format[3] & GaugeZones, 0u);
         }},
        {"neon phase wraps",
         with(valid_speed(10, 60),
              [](auto& p) {
                  p.reactions = p.continuous_neon = true;
                  // Phases are cyclic, so the value wraps where a clamp would give 0: -0.25 -
                  // floor(-0.25) = -0.25 + 1 = 0.75.
                  p.neon_phase = -0.25f;
              }),
         [](auto& s) { EXPECT_FLOAT_EQ(s.neon_phase, 0.75f); }},
        {"neon phase above one",
         with(valid_speed(10, 60),
              [](auto& p) {
                  p.reactions = p.continuous_neon = true;
                  // Whole turns are dropped: 2.25 - 2 = 0.25.
                  p.neon_phase = 2.25f;
              }),
         [](auto& s) { EXPECT_FLOAT_EQ(s.neon_phase, 0.25f); }},
        {"tick count capped and ticks clamped",
         with(valid_speed(10, 60),
              [](auto& p) {
                  // The tick array has 8 places, so a larger count would lead readers past its
                  // end.
                  p.major_tick_count = 12;
                  // The tick at 90 lies beyond the maximum of 60 and is pulled back to it.
                  p.ticks = {0, 20, 40, 90, 0, 0, 0, 0};
              }),
         [](auto& s) {
             EXPECT_EQ(s.major_tick_count, 8u);
             EXPECT_EQ(s.ticks[3], 60.0f);
         }},
        {"precisions capped",
         with(valid_speed(10, 60),
              [](auto& p) {
                  p.display_precision = 6;
                  p.tick_precision = 9;
              }),
         [](auto& s) {
             EXPECT_EQ(s.display_precision, 4);
             EXPECT_EQ(s.tick_precision, 4);
         }},
        {"surge for energised valid power",
         with(valid_speed(300, 600),
              [](auto& p) {
                  p.metric = 1;
                  p.power_energized = true;
                  // Phase and activation are treated differently: -1.5 wraps to -1.5 + 2 = 0.5,
                  // while an activation of 3 is a level and is clamped to 1.
                  p.surge_phase = -1.5f;
                  p.surge_activation = 3;
              }),
         [](auto& s) {
             EXPECT_TRUE(s.power_energized);
             EXPECT_FLOAT_EQ(s.surge_phase, 0.5f);
             EXPECT_EQ(s.surge_activation, 1.0f);
             // The intensity lane carries the intensity while the rail is energised, reactions off.
             EXPECT_EQ(pack_uniform(s).reaction[2], 1.0f);
             EXPECT_EQ(pack_uniform(s).format[3] & GaugeReactions, 0u);
         }},
        {"non-finite seeds become 0",
         with(valid_speed(10, 60),
              [](auto& p) {
                  p.reactions = p.reaction_active = true;
                  // An infinite seed loses only its value; the reaction itself stays active with
                  // seed 0.
                  p.reaction_seed = inf_f;
              }),
         [](auto& s) {
             EXPECT_TRUE(s.reaction_active);
             EXPECT_EQ(s.reaction_seed, 0.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = c.in.sanitized();
        c.check(s);
        // A second pass must change nothing, which catches a rule whose output another rule would
        // alter again.
        EXPECT_EQ(s.sanitized(), s);
    }
}

TEST(KelvoGaugeFill, SettingsKeepOnlyUsableModes) {
    // The want_ fields hold what should be left of the mode, start colour and opacity after
    // filtering.
    struct Case {
        std::uint8_t mode;
        std::array<float, 3> start, end;
        float opacity;
        std::uint8_t want_mode;
        std::array<float, 3> want_start;
        float want_opacity;
    };
    // Row one has a NaN in the start colour, so mode 1 falls back to 0; its channels still become
    // 1, 0 and 0. Mode 5 is capped at 2. In row three the NaN sits in the end colour, which mode 1
    // does not need, so the mode survives. NaN or infinite opacity becomes 1, while 3 is clamped
    // to 1 and -0.5 to 0.
    const Case cases[] = {
        {1, {2, -1, nan_f}, {0, 0, 0}, 1, 0, {1, 0, 0}, 1},
        {5, {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, 0.5f, 2, {0.1f, 0.2f, 0.3f}, 0.5f},
        {1, {0.1f, 0.2f, 0.3f}, {nan_f, 0, 0}, nan_f, 1, {0.1f, 0.2f, 0.3f}, 1},
        {0, {0, 0, 0}, {0, 0, 0}, inf_f, 0, {0, 0, 0}, 1},
        {0, {0, 0, 0}, {0, 0, 0}, 3, 0, {0, 0, 0}, 1},
        {0, {0, 0, 0}, {0, 0, 0}, -0.5f, 0, {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        const auto p = apply_fill_settings({}, c.mode, c.start, c.end, 1, c.opacity);
        EXPECT_EQ(p.fill_mode, c.want_mode);
        EXPECT_EQ(p.fill_start, c.want_start);
        EXPECT_EQ(p.fill_alpha, c.want_opacity);
        EXPECT_EQ(p.fill_gradient_direction, 1);
    }
    EXPECT_FALSE(uses_custom_fill(apply_fill_settings({}, 0, {}, {}, 0, 1)));
    // Opacity alone is enough: mode 0 at 0.5 counts as a custom fill, though mode 0 at full
    // opacity does not.
    EXPECT_TRUE(uses_custom_fill(apply_fill_settings({}, 0, {}, {}, 0, 0.5f)));
}

TEST(KelvoGaugeIdentity, OneIdPerKindAndNoResources) {
    AngularSideGauge a, b;
    // The id belongs to the kind of effect and not to the object, so it must be the same fixed
    // value for each gauge.
    EXPECT_EQ(a.id(), 0xfdda72b754ef616full);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a.name(), "angular_side_gauge");
    const auto io = a.io();
    // With nothing declared, the gauge adds no ordering constraints and needs nothing from the
    // pool.
    EXPECT_TRUE(io.reads.empty() && io.writes.empty() && io.ping_pong.empty());
    CurlNoise other(7, {}, 0, SpawnOrigin{});
    const EffectSlot two_gauges[] = {{true, &a}, {true, &b}};
    const EffectSlot gauge_and_other[] = {{true, &a}, {true, &other}};
    // The lists have equal length and share their first effect, so only the second effect's id can
    // tell them apart.
    EXPECT_NE(effect_set_signature(two_gauges, {600, 900}), effect_set_signature(gauge_and_other, {600, 900}));
    EXPECT_NE(effect_set_signature(two_gauges, {600, 900}), effect_set_signature(two_gauges, {900, 600}));
}

}  // namespace
}  // namespace kelvo
