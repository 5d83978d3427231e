/*
 * Turns each telemetry sample into animated gauge parameters, then draws them only if the target
 * doesn't already show that picture. render steps the state before anything else, even on frames
 * that draw nothing, because reactions are found by comparing this frame's target and power with
 * the previous frame's. Armed bits let a tick or power step fire once on the way up, and it must
 * fall back by a margin before it can fire again. A restart jumps the fill to its target and drops
 * running reactions, so a gap in the data causes no false crossing.
 */
#include "kelvo/recipes/angular_side_gauge_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvo {

namespace {

// Eases with zero slope at both ends: 0.25 gives 0.156 and 0.5 gives 0.5. A NaN becomes 0, since
// fmax returns its other argument.
float smooth01(float x) {
    x = std::fmin(std::fmax(x, 0.0f), 1.0f);
    return x * x * (3.0f - 2.0f * x);
}
// Subtracts in double before narrowing, so a large clock or distance keeps its fraction. Negative
// input also wraps upward: -0.25 gives 0.75.
float fract(double x) { return static_cast<float>(x - std::floor(x)); }

constexpr double k_milestone_life = 2.0;
constexpr double k_discharge_life = 0.9;
constexpr float k_step_watts = 50.0f;
// A 450 W step that has fired is armed again only at 435 W or less, so noise around 450 W doesn't
// repeat it.
constexpr float k_step_hysteresis = 15.0f;

// When the crossing happened, between the previous and the current sample time.
double crossing_time(double t0, double t1, float from, float to, float at) {
    // Linear interpolation: 0.4 at 10.0 s and 0.6 at 10.2 s put a tick at 0.5 at 10.1 s. Without a
    // rise the result is t1.
    const float span = to - from;
    const double f = span > 0.0f ? static_cast<double>((at - from) / span) : 1.0;
    return t0 + (t1 - t0) * std::clamp(f, 0.0, 1.0);
}

}  // namespace

// Needs a layout with at least one tick and k inside it. The last tick is lowered to 0.995, so its
// milestone fires just short of full scale.
float AngularSideGaugeState::tick_ratio(std::size_t k) const {
    const float m = ticks_.ticks.back();
    const float r = m > 0.0f ? ticks_.ticks[k] / m : 0.0f;
    return r >= 1.0f ? 0.995f : r;
}

// Steps at or below the current power are disarmed as already passed. With a 400 W threshold and
// 500 W, steps 0 to 2 stay quiet and 550 W is the first that can fire.
void AngularSideGaugeState::rearm_steps_above(float power) {
    for (std::size_t k = 0; k < 128; ++k) armed_steps_[k] = threshold_ + k_step_watts * static_cast<float>(k) > power;
}

// Ticks already reached are left disarmed, so a gauge that appears at 0.6 doesn't celebrate its
// 0.5 tick. Tick 0 is never armed.
void AngularSideGaugeState::restart(float target, float power, bool live) {
    displayed_ = target;
    velocity_ = 0.0f;
    armed_ticks_.reset();
    for (std::size_t k = 1; k < ticks_.ticks.size() && k < 8; ++k) armed_ticks_[k] = tick_ratio(k) > target;
    rearm_steps_above(power);
    milestone_.reset();
    discharge_.reset();
    was_live_ = live;
}

AngularSideGaugeParams AngularSideGaugeState::step(double time_seconds, const AngularSideGaugeSettings& s) {
    const double t = std::isfinite(time_seconds) && time_seconds >= 0.0 ? time_seconds : 0.0;
    // A sample stamped later than the frame counts as taken now, which keeps interpolated
    // crossings out of the future.
    const double sample_t = s.sample_time && std::isfinite(*s.sample_time) ? std::min(*s.sample_time, t) : t;
    const float M = s.maximum;
    if (M != ticks_for_) {
        ticks_ = tick_layout(M);
        ticks_for_ = M;
    }
    const bool live = s.valid && s.ratio.has_value() && std::isfinite(*s.ratio) && M > 0.0f;
    const float target = live ? std::clamp(*s.ratio, 0.0f, 1.0f) : 0.0f;
    const float power = std::isfinite(s.power_w) ? s.power_w : 0.0f;

    // Motion.
    double dt = t - last_time_;
    // While the gauge is not live every frame restarts, and so does the first live one after it. A
    // gap above 0.45 s or a clock that steps back more than 0.02 s also restarts; smaller backward
    // steps count as no time passed.
    const bool restarting =
        !live || !initialised_ || !was_live_ || s.metric != metric_ || s.snap_motion || dt < -0.02 || dt > 0.45;
    if (restarting) {
        restart(target, power, live);
        initialised_ = true;
        metric_ = s.metric;
    } else {
        if (dt < 0.0) dt = 0.0;
        if (dt > 0.0) {
            const float before = displayed_;
            // The exponential makes the motion independent of frame rate: two frames of 1/60 s
            // close the same share of the gap as one of 1/30 s. A single 1/60 s frame closes about
            // 18%.
            const float k = 1.0f - static_cast<float>(std::exp(-12.0 * dt));
            displayed_ = std::clamp(displayed_ + (target - displayed_) * k, 0.0f, 1.0f);
            velocity_ = std::fmin(std::fabs(displayed_ - before) / static_cast<float>(dt), 8.0f);
        }
    }

    // Milestones: speed gauges with reactions and a scale of at least two ticks.
    const std::size_t tick_count = ticks_.ticks.size();
    if (s.metric == 0 && s.reaction_enabled && M > 0.0f && tick_count >= 2) {
        // A tick at 0.5 is armed again once the target is 0.49 or less. The floor at 0 keeps the
        // limit reachable for ticks close to zero.
        for (std::size_t k = 1; k < tick_count && k < 8; ++k)
            if (target <= std::fmax(ticks_.ticks[k] / M - 0.01f, 0.0f)) armed_ticks_[k] = true;
        // On a restart previous_target_ belongs to the motion before the jump, so the rise between
        // the two is not a crossing.
        if (!restarting && target > previous_target_) {
            std::optional<std::size_t> fired;
            for (std::size_t k = 1; k < tick_count && k < 8; ++k) {
                const float r = tick_ratio(k);
                // The range excludes the previous target and includes the new one, so landing
                // exactly on a tick fires it once. Every crossed tick is disarmed, though only the
                // highest starts a milestone: a rise from 0.2 to 0.8 over ticks 0.25, 0.5 and 0.75
                // shows the last.
                if (armed_ticks_[k] && r > previous_target_ && r <= target) {
                    armed_ticks_[k] = false;
                    fired = k;  // the highest wins
                }
            }
            if (fired)
                milestone_ = Milestone{crossing_time(last_sample_time_, sample_t, previous_target_, target, tick_ratio(*fired)),
                                       tick_ratio(*fired), static_cast<std::uint32_t>(*fired)};
        }
    } else if (!s.reaction_enabled) {
        milestone_.reset();
    }
    float milestone_age = 0.0f;
    if (milestone_) {
        const double age = (t - milestone_->start) / k_milestone_life;
        // A start slightly ahead of t, possible after a small backward clock step, keeps the
        // milestone and shows it at age 0.
        if (age >= 0.0 && age < 1.0)
            milestone_age = static_cast<float>(age);
        else if (age >= 1.0)
            milestone_.reset();
    }

    AngularSideGaugeParams p;
    p.display_value = s.value.value_or(0.0f);
    p.display_max = M;
    p.target_ratio = target;
    p.displayed_ratio = displayed_;
    p.opacity = s.opacity;
    p.ratio_velocity = velocity_;
    p.render_size = s.render_size;
    p.metric = s.metric;
    p.handedness = s.handedness;
    p.variant = s.variant;
    p.unit = s.unit;
    p.display_precision = s.precision;
    p.major_tick_count = static_cast<std::uint32_t>(std::min<std::size_t>(tick_count, 8));
    p.tick_precision = ticks_.precision;
    for (std::size_t k = 0; k < tick_count && k < 8; ++k) p.ticks[k] = ticks_.ticks[k];
    p.power_zones = s.power_zones;
    p = apply_fill_settings(p, s.fill_mode, s.fill_start_color, s.fill_end_color, s.fill_direction, s.fill_opacity);
    p.reactions = s.reaction_enabled;
    p.sparks = s.sparks_enabled;
    p.border_flash = s.border_flash_enabled;
    p.reaction_intensity = s.reaction_intensity;
    p.valid = live;
    // Tests the raw value because the ratio is clamped to 1. The margin absorbs rounding: with a
    // maximum of 100 the value must exceed 100.001.
    p.overflow = live && p.display_value > M + 1e-5f * std::fmax(M, 1.0f);
    if (milestone_) {
        p.reaction_active = true;
        p.reaction_milestone_ratio = milestone_->ratio;
        p.reaction_age = milestone_age;
        p.reaction_seed = static_cast<float>(milestone_->index);
    }

    // Continuous neon.
    const float thr = s.continuous_neon_threshold_mps;
    const float speed = s.speed_mps;
    if (s.metric == 0 && live && s.reaction_enabled && s.continuous_neon_enabled && s.reaction_intensity > 0.0f && thr > 0.0f &&
        speed >= thr) {
        // With a distance, the phase follows the road: at a threshold of 10 m/s one cycle takes 20
        // m. The distance is carried forward by the speed for the sample's age, at most 0.45 s, so
        // it moves between samples. The clock fallback runs at the rate the road gives at
        // threshold speed, one cycle in 2 s.
        if (s.distance_m && std::isfinite(*s.distance_m)) {
            const double ahead = std::fmax(speed, 0.0f) * std::min(0.45, std::max(0.0, t - sample_t));
            p.neon_phase = fract((ahead + *s.distance_m) / (2.0 * thr));
        } else {
            p.neon_phase = fract(0.5 * t);
        }
        // For a threshold of 10 m/s the excess is full at 15 m/s, while the activation starts at
        // 0.65 and is full by about 10.3 m/s.
        p.neon_excess = smooth01(std::fmin((speed - thr) / std::fmax(1e-4f, 0.5f * thr), 1.0f));
        p.neon_activation = 0.65f + 0.35f * smooth01(std::fmin((speed - thr) / std::fmax(1.0f / 3.6f, 0.01f * thr), 1.0f));
        p.continuous_neon = true;
    }

    // Power surge and discharges at 50 W steps above the threshold.
    const float pthr = s.power_surge_threshold_watts;
    const bool surge_on =
        s.metric == 1 && live && s.reaction_enabled && s.power_surge_enabled && s.reaction_intensity > 0.0f && pthr > 0.0f;
    if (surge_on) {
        // threshold_ starts at -1 and pthr is positive here, so the first surge frame always arms
        // the steps. A changed threshold moves every step, which makes the old bits meaningless.
        if (pthr != threshold_) {
            threshold_ = pthr;
            rearm_steps_above(power);
        }
        for (std::size_t k = 0; k < 128; ++k)
            if (power <= threshold_ + k_step_watts * static_cast<float>(k) - k_step_hysteresis) armed_steps_[k] = true;
        if (!restarting && power > previous_power_) {
            std::optional<std::size_t> fired;
            // As with ticks, the highest step wins. From 390 to 460 W over a 400 W threshold,
            // steps 0 and 1 are both disarmed and step 1 fires: origin 0.45 on a 1000 W scale,
            // strength 0.75. Strength reaches its cap of 1 at step 4.
            for (std::size_t k = 0; k < 128; ++k) {
                const float at = threshold_ + k_step_watts * static_cast<float>(k);
                if (armed_steps_[k] && at > previous_power_ && at <= power) {
                    armed_steps_[k] = false;
                    fired = k;
                }
            }
            if (fired) {
                const float at = threshold_ + k_step_watts * static_cast<float>(*fired);
                discharge_ =
                    Discharge{crossing_time(last_sample_time_, sample_t, previous_power_, power, at),
                              std::fmin(at / std::fmax(M, 1.0f), 1.0f),
                              std::fmin(0.65f + 0.1f * static_cast<float>(*fired), 1.0f), static_cast<std::uint32_t>(*fired)};
            }
        }
        float progress = 0.0f;
        bool discharging = false;
        if (discharge_) {
            const double pr = (t - discharge_->start) / k_discharge_life;
            if (pr >= 0.0 && pr < 1.0) {
                progress = static_cast<float>(pr);
                discharging = true;
            } else if (pr >= 1.0) {
                discharge_.reset();
            }
        }
        // For 400 W the activation rises from 0.65 to 1 by 412 W, and the excess is full at 600 W.
        // If power drops below the threshold during a discharge, the gauge stays energized until
        // the discharge ends.
        if (power >= pthr) {
            p.power_energized = true;
            p.surge_activation = 0.65f + 0.35f * smooth01((power - pthr) / std::fmax(0.03f * pthr, 10.0f));
            p.surge_excess = smooth01((power - pthr) / 200.0f);
            p.surge_phase = fract(0.73 * t);
        } else if (discharging) {
            p.power_energized = true;
        }
        if (discharging) {
            p.power_discharge_active = true;
            p.surge_event_progress = progress;
            p.surge_event_origin = discharge_->origin;
            p.surge_event_strength = discharge_->strength;
            p.surge_seed = static_cast<float>(discharge_->step);
        }
    } else {
        discharge_.reset();
    }

    // Stored last, since the crossing tests above need the previous frame's values. Restart frames
    // store them too, so the next frame compares against the new position.
    previous_target_ = target;
    previous_power_ = power;
    last_time_ = t;
    last_sample_time_ = sample_t;
    return p;
}

// engine_ is set here and render uses it without a check, so a recipe that renders has to come
// from this function.
corvanta::Result<std::unique_ptr<AngularSideGaugeRecipe>> AngularSideGaugeRecipe::create(gpu::Format color_format) {
    auto engine = KelvoEngine::create(color_format);
    if (!engine) return tl::unexpected(engine.error());
    auto r = std::make_unique<AngularSideGaugeRecipe>();
    r->engine_ = std::move(*engine);
    return r;
}

tl::expected<void, std::string> AngularSideGaugeRecipe::render(const TargetView& target, const FrameTime& time,
                                                               const FrameTarget& frame,
                                                               const AngularSideGaugeSettings& settings) {
    effect_.params = state_.step(time.time_seconds, settings);
    const EffectSlot slots[] = {{true, &effect_}};
    // prepared_for_ changes only after prepare succeeds, so a failure is tried again on the next
    // frame at that resolution. The record of the last draw is dropped first, which forces a full
    // draw afterwards.
    if (!prepared_for_ || *prepared_for_ != frame.resolution) {
        drawn_.reset();
        if (auto s = engine_->prepare(slots, frame.resolution); !s) return tl::unexpected(s.error().to_string());
        prepared_for_ = frame.resolution;
    }
    const auto block = pack_uniform(effect_.params.sanitized());
    // Uniforms are compared as bytes, so equal bit patterns match even for a NaN.
    Drawn now;
    std::memcpy(now.uniform.data(), &block, sizeof block);
    now.framebuffer = target.framebuffer;
    now.target = target.generation;
    now.width = target.width;
    now.height = target.height;
    now.viewport = frame.viewport;
    now.clear_color = frame.clear_color;
    // The shader reads the clock only for the overflow marker's pulse.
    if ((block.format[3] & GaugeOverflow) != 0u) now.clock = time.time_seconds;
    if (drawn_ && *drawn_ == now) {
        redrew_ = false;
        return {};
    }
    // The same target, place and clear as the last draw: it still holds that picture, and the
    // effect draws again only where the new inputs can change it.
    std::optional<AngularSideGaugeUniform> kept;
    if (drawn_) {
        Drawn there = now;  // now's place with the last draw's inputs
        there.uniform = drawn_->uniform;
        // The clock is part of this comparison: while the overflow marker pulses, it differs from
        // frame to frame and kept stays empty.
        if (there == *drawn_) {
            kept.emplace();
            std::memcpy(&*kept, drawn_->uniform.data(), sizeof *kept);
        }
    }
    // Cleared before the run, so after a failed draw the next frame neither skips drawing nor
    // relies on the target's pixels.
    drawn_.reset();
    redrew_ = true;
    effect_.keep_picture_of(kept);
    if (auto s = engine_->run(slots, target, time, frame); !s) return tl::unexpected(s.error().message);
    drawn_ = now;
    return {};
}

}  // namespace kelvo
