/*
 * Prepares the gauge's parameters for its shader in two steps: sanitized() brings numbers into
 * range and switches off effects whose conditions fail, then pack_uniform() lays the result out in
 * four-lane vectors plus a word of flag bits. apply_fill_settings() puts a fill choice into a
 * parameter set under the same colour and mode rules as sanitized(), so the two can run in either
 * order. pack_uniform() and uses_custom_fill() do not repeat the range checks and therefore need
 * sanitised input. Nothing is shared between calls: each works on its arguments and returns a new
 * value.
 */
#include "kelvo/effects/angular_side_gauge_params.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

// False for NaN and for both infinities, so a single test covers every value that must not reach
// the uniform.
bool finite(float v) { return std::isfinite(v); }
// A NaN would come out as 0 here, because fmax returns its other operand, and an infinity would
// come out as a limit. Callers test with all_finite() first, so that a broken number switches the
// effect off instead of posing as a real 0 or 1.
float clamp01(float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); }
// An infinity takes the fallback, not the nearer limit: a ratio_velocity of +infinity with limits
// 0 to 8 and fallback 0 gives 0, while a velocity of 20 gives 8.
float clamp_or(float v, float lo, float hi, float fallback) { return finite(v) ? std::fmin(std::fmax(v, lo), hi) : fallback; }

// v - trunc(v), plus 1 when negative: a value in [0, 1).
float wrap(float v) {
    // trunc rounds toward zero, so the remainder keeps the sign of v: 2.25 leaves 0.25 and -1.25
    // leaves -0.25. The argument must be finite, since infinity minus infinity is NaN and NaN
    // passes both tests below unchanged.
    float r = v - std::trunc(v);
    // Moves a negative remainder to the same point of the cycle counted from 0: -0.25 becomes
    // 0.75.
    if (r < 0.0f) r += 1.0f;
    // For example, -1e-9 + 1 is exactly 1.0f in float. Without this line the result would leave
    // the half-open range.
    if (r >= 1.0f) r = 0.0f;  // a tiny negative rounds up to 1
    return r;
}

// Used where a group of values is only usable as a whole: one NaN or infinity fails the group.
bool all_finite(std::initializer_list<float> vs) {
    for (float v : vs)
        if (!finite(v)) return false;
    // An empty list also ends here and counts as finite.
    return true;
}

}  // namespace

// Reads the raw members and writes the copy `o`. Plain names below are therefore unchecked input
// and `o.` names are results, and the distinction matters: several conditions must see the raw
// number, because its cleaned form no longer shows that it was broken. Conditions that use
// `o.display_max`, `o.valid` or `o.reaction_intensity` have to stay after the lines that set them.
AngularSideGaugeParams AngularSideGaugeParams::sanitized() const {
    AngularSideGaugeParams o = *this;
    // Not limited to display_max or to positive numbers: the overflow test below needs to see a
    // value above the maximum.
    o.display_value = finite(display_value) ? display_value : 0.0f;
    // A negative or non-finite maximum becomes 0, which makes the gauge invalid on the next line
    // and pins every tick to 0 further down.
    o.display_max = finite(display_max) ? std::fmax(display_max, 0.0f) : 0.0f;
    // Tests the raw display_value. The cleaned one is 0 after a NaN and would pass as a genuine
    // reading of zero, whereas an invalid gauge has the shader draw dashes in place of the number.
    o.valid = valid && finite(display_value) && o.display_max > 0.0f;
    // The caller's own overflow flag is kept even when the value is below the maximum, but an
    // invalid gauge drops it. The small margin ignores rounding noise: with a maximum of 100, a
    // value of 100.00005 is no overflow and 100.1 is.
    o.overflow = o.valid && (overflow || o.display_value > o.display_max + 0.0001f);

    // A broken opacity falls back to fully opaque, so the gauge stays visible, while broken ratios
    // and velocity fall back to 0, an empty fill at rest.
    o.opacity = clamp_or(opacity, 0, 1, 1.0f);
    o.target_ratio = clamp_or(target_ratio, 0, 1, 0.0f);
    o.displayed_ratio = clamp_or(displayed_ratio, 0, 1, 0.0f);
    // The shader multiplies the velocity by 0.12 and clamps the product to 1, so the limit of 8
    // lets its motion term reach 0.96 at most.
    o.ratio_velocity = clamp_or(ratio_velocity, 0, 8, 0.0f);
    // Zero stands for "no size given". The shader lays the gauge out at this size only when both
    // components are positive and otherwise uses the viewport's size, so one bad component
    // discards the pair.
    for (auto& c : o.render_size) c = finite(c) && c > 0.0f ? c : 0.0f;

    // Four decimals is also the limit the shader's layout_number() applies; it may use fewer to
    // keep a number within seven digits.
    o.display_precision = std::min<std::uint8_t>(display_precision, 4);
    o.tick_precision = std::min<std::uint8_t>(tick_precision, 4);
    // Eight is the length of `ticks` and the number of tick lanes in the uniform. A larger count
    // would have no values behind it.
    o.major_tick_count = std::min<std::uint32_t>(major_tick_count, 8);
    // Ticks are held between 0 and the cleaned maximum, so with a maximum of 100 a tick at 120
    // moves to 100. A non-finite tick becomes 0 and still counts. Slots past the count are zeroed,
    // so leftovers there cannot make two otherwise equal parameter sets compare unequal.
    for (std::size_t i = 0; i < 8; ++i)
        o.ticks[i] = i < major_tick_count && finite(ticks[i]) ? std::fmin(std::fmax(ticks[i], 0.0f), o.display_max) : 0.0f;

    // Cleared first and put back only if the complete set passes, so a partly valid set leaves no
    // zones at all.
    o.power_zones.reset();
    // Zones are kept for the power metric in variant 2 alone, the same pair the shader requires
    // before it colours by zone.
    if (metric == 1 && variant == 2 && power_zones) {
        const auto& z = *power_zones;
        // The six bounds must start at 0 or above and rise strictly. zone_colour() in the shader
        // tests them in order with r < bound, so a repeated or falling bound would give a band
        // that no ratio can reach: after 0.5, a second 0.5 matches nothing. There is no upper
        // limit, so bounds above 1 are accepted.
        bool ok = finite(z[0]) && z[0] >= 0.0f;
        // `ok` in the loop condition stops at the first failure, so z[i - 1] has already been
        // found finite whenever it is compared.
        for (std::size_t i = 1; ok && i < 6; ++i) ok = finite(z[i]) && z[i] > z[i - 1];
        if (ok) o.power_zones = z;
    }

    // Each colour component is repaired alone, with 0 for a broken one. Whether the colour as a
    // whole may be used is decided below from the raw values.
    for (std::size_t i = 0; i < 3; ++i) {
        o.fill_start[i] = clamp_or(fill_start[i], 0, 1, 0.0f);
        o.fill_end[i] = clamp_or(fill_end[i], 0, 1, 0.0f);
    }
    o.fill_alpha = clamp_or(fill_alpha, 0, 1, 1.0f);
    // Must read the raw components: those in `o` have just been made finite and would pass every
    // time.
    const bool start_ok = all_finite({fill_start[0], fill_start[1], fill_start[2]});
    const bool end_ok = all_finite({fill_end[0], fill_end[1], fill_end[2]});
    // A solid fill needs the start colour alone, a gradient needs both ends. Modes above 2 count
    // as a gradient, and a mode whose colours are broken falls back to the authored look, 0. A
    // mode of 0 needs no branch, since the copy already holds it.
    if (fill_mode == 1)
        o.fill_mode = start_ok ? 1 : 0;
    else if (fill_mode >= 2)
        o.fill_mode = start_ok && end_ok ? 2 : 0;

    // An intensity of 0 turns off the speed reactions and the power surge below, while a
    // non-finite one falls back to full strength. It has to be set before both tests.
    o.reaction_intensity = clamp_or(reaction_intensity, 0, 1, 1.0f);

    // Reactions belong to valid speed gauges.
    o.reactions = false;
    // Everything is switched off in `o` first, and the branches below turn back on what qualifies.
    // They read the raw members, so nothing they need is lost here, and any test that fails leaves
    // zeros and false behind.
    o.continuous_neon = false;
    o.neon_phase = o.neon_excess = o.neon_activation = 0.0f;
    o.reaction_active = false;
    o.reaction_milestone_ratio = o.reaction_age = o.reaction_seed = 0.0f;
    // Uses the cleaned `o.valid`, so a gauge with a broken value or no positive maximum gets no
    // reactions even if the caller marked it valid. A metric other than 0 or 1 gets neither
    // reactions nor a surge.
    if (metric == 0 && o.valid) {
        o.reactions = reactions && o.reaction_intensity > 0.0f;
        if (o.reactions) {
            // One broken number drops the continuous neon but leaves `o.reactions` on, so a
            // milestone can still play.
            if (continuous_neon && all_finite({neon_phase, neon_excess, neon_activation})) {
                o.continuous_neon = true;
                // The phase is a place on a closed loop, so it is wrapped, not clamped: 1.25
                // continues at 0.25 where a clamp would leave it standing at 1.
                o.neon_phase = wrap(neon_phase);
                o.neon_excess = clamp01(neon_excess);
                o.neon_activation = clamp01(neon_activation);
            }
            // The seed is left out of this test because a broken seed can be replaced without
            // losing the event. An age above 1 becomes 1, at which the shader's `age < 1.0` test
            // no longer draws the milestone.
            if (reaction_active && all_finite({reaction_milestone_ratio, reaction_age})) {
                o.reaction_active = true;
                o.reaction_milestone_ratio = clamp01(reaction_milestone_ratio);
                o.reaction_age = clamp01(reaction_age);
                // A seed that is no number would feed the spark hash garbage.
                o.reaction_seed = finite(reaction_seed) ? reaction_seed : 0.0f;
            }
        }
    }

    // The surge belongs to valid power gauges.
    const bool surge =
        metric == 1 && o.valid && o.reaction_intensity > 0.0f && power_energized &&
        all_finite({surge_phase, surge_excess, surge_activation, surge_event_progress, surge_event_origin, surge_event_strength});
    // One condition decides all surge fields. If any listed number is broken, or the gauge is no
    // valid power gauge, the flags go false and the values go to 0 together.
    o.power_energized = surge;
    // A discharge needs the surge around it and cannot be on alone.
    o.power_discharge_active = surge && power_discharge_active;
    // The seed is neither clamped nor wrapped, and a broken one becomes 0 without ending the
    // surge.
    o.surge_seed = surge && finite(surge_seed) ? surge_seed : 0.0f;
    // Wrapped like the neon phase, because the shader feeds it to a sine as whole turns; the
    // remaining surge values are amounts or positions from 0 to 1 and are clamped.
    o.surge_phase = surge ? wrap(surge_phase) : 0.0f;
    o.surge_excess = surge ? clamp01(surge_excess) : 0.0f;
    o.surge_activation = surge ? clamp01(surge_activation) : 0.0f;
    o.surge_event_progress = surge ? clamp01(surge_event_progress) : 0.0f;
    o.surge_event_origin = surge ? clamp01(surge_event_origin) : 0.0f;
    o.surge_event_strength = surge ? clamp01(surge_event_strength) : 0.0f;
    return o;
}

// Works on its own copy of the parameters and changes nothing but the fill fields. These come out
// in the form sanitized() would give them, so a later sanitising leaves them as they are.
AngularSideGaugeParams apply_fill_settings(AngularSideGaugeParams p, std::uint8_t fill_mode, std::array<float, 3> start,
                                           std::array<float, 3> end, std::uint8_t direction, float fill_opacity) {
    // Taken from the arguments before clamping, since clamping would turn a NaN component into a
    // usable-looking 0.
    const bool start_ok = all_finite({start[0], start[1], start[2]});
    const bool end_ok = all_finite({end[0], end[1], end[2]});
    for (std::size_t i = 0; i < 3; ++i) {
        p.fill_start[i] = clamp_or(start[i], 0, 1, 0.0f);
        p.fill_end[i] = clamp_or(end[i], 0, 1, 0.0f);
    }
    // Same rule as in sanitized(): a solid fill with a NaN in `start` becomes mode 0, and any mode
    // from 2 up becomes 2 when both colours are finite, else 0.
    p.fill_mode = fill_mode == 0 ? 0 : fill_mode == 1 ? (start_ok ? 1 : 0) : (start_ok && end_ok ? 2 : 0);
    // Stored unchecked, because pack_uniform() only asks whether it is non-zero.
    p.fill_gradient_direction = direction;
    // Non-finite and too large both give 1, negative gives 0. The explicit finite test matters for
    // NaN, which fmax would otherwise turn into 0, an invisible fill.
    p.fill_alpha = !finite(fill_opacity) || fill_opacity > 1.0f ? 1.0f : std::fmax(fill_opacity, 0.0f);
    return p;
}

// The order and the lane of each value must match AngularSideGaugeBlock in the shader source. That
// block is std140 with fourteen 16-byte vectors, 14 x 16 = 224 bytes, so a field added or moved
// here has to change in the GLSL as well. Nothing would report a mismatch in order: the shader
// would simply read other values.
AngularSideGaugeUniform pack_uniform(const AngularSideGaugeParams& s) {
    // Starts with every lane at zero, so the zone vectors stay defined when no zones are copied
    // in.
    AngularSideGaugeUniform u;
    // The shader's fill follows the fourth lane, displayed_ratio; tick places are worked out from
    // tick / display_max in the second.
    u.values = {s.display_value, s.display_max, s.target_ratio, s.displayed_ratio};
    u.visual = {s.opacity, s.ratio_velocity, s.render_size[0], s.render_size[1]};
    u.kinds = {s.metric, s.handedness, s.variant, s.unit};
    // The shader tests these bits with plain numbers such as 64u and 512u, not with the GaugeFlag
    // names, so moving a flag means editing both places.
    std::uint32_t flags = 0;
    if (s.valid) flags |= GaugeValid;
    if (s.overflow) flags |= GaugeOverflow;
    if (s.power_zones) flags |= GaugeZones;
    // The fill mode takes bits 3 and 4, so a gradient, mode 2, becomes 16. The limit of 2 keeps
    // larger modes out of the neighbouring bit: 4 shifted by 3 would be 32, which is
    // GaugeGradientAcross.
    flags |= static_cast<std::uint32_t>(std::min<std::uint8_t>(s.fill_mode, 2)) << GaugeFillShift;
    if (s.fill_gradient_direction) flags |= GaugeGradientAcross;
    // sanitized() leaves `sparks` and `border_flash` as the caller set them, so this test is what
    // keeps their bits off while reactions are off.
    if (s.reactions) {
        flags |= GaugeReactions;
        if (s.sparks) flags |= GaugeSparks;
        if (s.border_flash) flags |= GaugeBorderFlash;
    }
    // No further condition is needed for these four bits, because sanitising has already cleared
    // each of them where its metric, validity or numbers do not allow it.
    if (s.reaction_active) flags |= GaugeMilestone;
    if (s.continuous_neon) flags |= GaugeNeon;
    if (s.power_energized) flags |= GaugeEnergised;
    if (s.power_discharge_active) flags |= GaugeDischarge;
    u.format = {s.display_precision, s.major_tick_count, s.tick_precision, flags};
    u.ticks_0_3 = {s.ticks[0], s.ticks[1], s.ticks[2], s.ticks[3]};
    u.ticks_4_7 = {s.ticks[4], s.ticks[5], s.ticks[6], s.ticks[7]};
    // Without zones both vectors stay 0. The shader goes by the GaugeZones bit, so those zeros are
    // not taken for real bounds.
    if (s.power_zones) {
        const auto& z = *s.power_zones;
        u.power_zone_ratios_0_3 = {z[0], z[1], z[2], z[3]};
        u.power_zone_ratios_4_5 = {z[4], z[5], 0, 0};
    }
    // The fill's opacity travels in the fourth lane of the start colour; the same lane of fill_end
    // is unused and set to 0.
    u.fill_start_opacity = {s.fill_start[0], s.fill_start[1], s.fill_start[2], s.fill_alpha};
    u.fill_end = {s.fill_end[0], s.fill_end[1], s.fill_end[2], 0};
    // Speed reactions and the power surge share this one strength, which works because sanitising
    // allows only one of them at a time. With neither on, 0 is sent in place of the stored
    // intensity, whose default is 1.
    const float intensity = s.reactions || s.power_energized ? s.reaction_intensity : 0.0f;
    u.reaction = {s.reaction_milestone_ratio, s.reaction_age, intensity, s.reaction_seed};
    u.continuous_neon = {s.neon_phase, s.neon_excess, s.neon_activation, 0};
    u.power_surge = {s.surge_phase, s.surge_excess, s.surge_activation, s.surge_event_progress};
    u.power_surge_event = {s.surge_event_origin, s.surge_event_strength, s.surge_seed, 0};
    return u;
}

// With mode 0 and an alpha of exactly 1 the shader's apply_custom_fill() returns without changing
// anything, so the plain program gives the same picture. Mode 0 with an alpha of 0.5 does need the
// custom program, which then scales the authored fill. The exact comparison holds because clamping
// and the fallback both yield 1.0f itself.
bool uses_custom_fill(const AngularSideGaugeParams& s) { return s.fill_mode == 1 || s.fill_mode == 2 || s.fill_alpha != 1.0f; }

}  // namespace kelvo
