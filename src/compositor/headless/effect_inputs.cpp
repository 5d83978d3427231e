/*
 * Turns a telemetry sample, the W' balance, the active segments and a trigger into plain values
 * and clamped ratios that can drive effects. telemetry_effect_inputs gathers them, and a missing
 * or non-finite source leaves its outputs unset instead of zero. Two separate helpers give the
 * speed of sound at an elevation and the fill of a side gauge. Nothing here keeps state between
 * calls.
 */
#include "compositor/headless/effect_inputs.h"

#include <algorithm>
#include <cmath>

#include "compositor/layout/minimal_text_theme.h"
#include "core/numeric.h"

namespace corvanta::compositor::headless {

namespace {

using telemetry::SportType;

bool on_foot(SportType sport) { return sport == SportType::Running || sport == SportType::Walking; }

// Top of the speed scale in m/s, from the sport's km/h or mph figure.
double speed_max_mps(SportType sport, bool imperial) {
    // The tops are round figures in each unit, not conversions of each other, so the unit shifts
    // the ratio: 10 m/s is 0.60 of 60 km/h but about 0.56 of 40 mph.
    if (imperial) {
        const double mph = on_foot(sport) ? 16.0 : sport == SportType::Motorsport ? 155.0 : 40.0;
        return mph / 2.23694;
    }
    const double kmh = on_foot(sport) ? 25.0 : sport == SportType::Motorsport ? 250.0 : 60.0;
    return kmh / 3.6;
}

EffectValue ratio(double numerator, double denominator, double lo, double hi) {
    const double q = numerator / denominator;
    // Tested before the clamp, which would otherwise turn an infinite quotient into a full-scale
    // value.
    if (!std::isfinite(q)) return {};
    return EffectValue::of(clamp_to(q, lo, hi));
}

// The weights add up: a record that is both KOM and PR scores 1500, a PR alone 500, a climb of
// category 4 alone 140.
int segment_rank(const segment_overlay::state::SegmentOverlayEntry& entry) {
    int rank = 0;
    if (entry.is_kom) rank += 1000;
    if (entry.is_pr) rank += 500;
    if (entry.climb_category > 0) rank += 100 + 10 * entry.climb_category;
    return rank;
}

std::optional<double> segment_delta(const EffectInputSources& in) {
    if (in.segments == nullptr || in.segments->active.empty()) return std::nullopt;
    const segment_overlay::state::SegmentOverlayEntry* best = nullptr;
    for (const auto& seg : in.segments->active) {
        // ">=": on equal rank the later segment wins
        if (best == nullptr || segment_rank(seg) >= segment_rank(*best)) best = &seg;
    }
    if (in.delta_vs_pr) {
        if (const auto d = in.delta_vs_pr(*best, in.t, in.distance_m)) return *d;
    }
    // Without an answer from delta_vs_pr the PR is assumed evenly paced. For a 100 s PR on a
    // segment lasting from 50 to 170, t = 110 gives 60 s elapsed, fraction 0.5 and a delta of 60 -
    // 50 = +10 s, positive meaning slower.
    const auto& e = *best;
    if (!e.pr_time_seconds || !(e.end_time > e.start_time)) return std::nullopt;
    const double elapsed = std::fmax(in.t - e.start_time, 0.0);
    const double fraction = clamp_to(elapsed / (e.end_time - e.start_time), 0.0, 1.0);
    return elapsed - fraction * static_cast<double>(*e.pr_time_seconds);
}

}  // namespace

EffectValue EffectValue::of(double v) {
    if (!std::isfinite(v)) return {};
    const float f = to_f32(v);
    // A finite double can still exceed the float range, 1e39 for example.
    if (!std::isfinite(f)) return {};
    return {f, true};
}

EffectValue speed_effect_ratio(const telemetry::TelemetryPoint* sample, SportType sport, bool imperial) {
    // Non-finite speeds must be caught here, because fmax(NaN, 0.0) returns 0 and would pass for a
    // real standstill.
    if (!sample || !sample->speed_mps || !std::isfinite(*sample->speed_mps)) return {};
    return ratio(std::fmax(*sample->speed_mps, 0.0), speed_max_mps(sport, imperial), 0.0, 1.0);
}

TelemetryEffectInputs telemetry_effect_inputs(const EffectInputSources& in) {
    TelemetryEffectInputs out;
    if (const auto* s = in.sample) {
        if (s->speed_mps && std::isfinite(*s->speed_mps)) {
            const double v = std::fmax(*s->speed_mps, 0.0);
            out.speed_mps = EffectValue::of(v);
            out.speed_ratio = speed_effect_ratio(s, in.sport, in.imperial);
            out.normalized_intensity = out.speed_ratio;
        }
        if (s->power_w) {
            out.power_watts = EffectValue::of(*s->power_w);
            // The floor of 1 avoids dividing by a zero FTP. 180 W at an FTP of 240 gives 0.75.
            out.power_ratio = ratio(*s->power_w, std::max<double>(in.ftp, 1.0), 0.0, 1.0);
        }
        if (s->heart_rate_bpm) {
            const double max_hr = in.max_heart_rate_known ? std::max<double>(in.max_heart_rate, 1.0) : 200.0;
            out.heart_rate_bpm = EffectValue::of(*s->heart_rate_bpm);
            out.heart_rate_ratio = ratio(*s->heart_rate_bpm, max_hr, 0.0, 1.0);
        }
        if (s->cadence_rpm) {
            out.cadence_rpm = EffectValue::of(*s->cadence_rpm);
            out.cadence_ratio = ratio(*s->cadence_rpm, on_foot(in.sport) ? 200.0 : 120.0, 0.0, 1.0);
        }
        if (s->gradient_pct && std::isfinite(*s->gradient_pct)) {
            out.grade_percent = EffectValue::of(*s->gradient_pct);
            // Only the ratio is limited: a grade of -30 gives -1 here, while grade_percent keeps
            // -30.
            out.grade_ratio = ratio(*s->gradient_pct, 20.0, -1.0, 1.0);
        }
    }
    if (in.wbal) {
        if (std::isfinite(in.wbal->wbal_j)) out.wbal_joules = EffectValue::of(std::fmax(in.wbal->wbal_j, 0.0f));
        if (std::isfinite(in.wbal->wbal_fraction)) {
            out.wbal_ratio = EffectValue::of(clamp_to(in.wbal->wbal_fraction, 0.0f, 1.0f));
        }
    }
    if (const auto delta = segment_delta(in); delta && std::isfinite(*delta)) {
        out.segment_delta_seconds = EffectValue::of(*delta);
        out.segment_delta_ratio = ratio(*delta, 60.0, -1.0, 1.0);
    }
    if (in.trigger && std::isfinite(*in.trigger)) out.event_trigger = EffectValue::of(clamp_to(*in.trigger, 0.0f, 1.0f));
    return out;
}

double speed_of_sound_at(double elevation_m) {
    const double h = std::fmax(elevation_m, 0.0);
    // The standard atmosphere stops cooling at 11 km; this constant is what the formula below
    // gives there, so the curve has no jump. Elevations below sea level count as 0, about 340.3
    // m/s.
    if (h > 11000.0) return 295.06801842964956;
    return std::sqrt((288.15 - 0.0065 * h) * 401.87);
}

// Direction and opacity apply in every fill mode. A mode whose colours are missing or do not parse
// keeps the default, so a gradient with only a start colour does not become a solid fill.
ResolvedGaugeFill resolve_gauge_fill(const style::AngularSideGaugeConfig& config) {
    ResolvedGaugeFill out;
    out.direction = config.fill_direction;
    if (config.fill_opacity && std::isfinite(*config.fill_opacity)) out.opacity = clamp_to(*config.fill_opacity, 0.0f, 1.0f);
    const auto parse = [](const std::optional<std::string>& text) -> std::optional<drawing::Rgba> {
        if (!text) return std::nullopt;
        return minimal_text::parse_hex_color(*text);
    };
    const auto start = parse(config.fill_start_color);
    const auto end = parse(config.fill_end_color);
    switch (config.fill_mode) {
        case style::GaugeFillMode::VariantDefault: break;
        case style::GaugeFillMode::Solid:
            if (start) {
                out.mode = GaugeFill::Solid;
                out.start = *start;
            }
            break;
        case style::GaugeFillMode::Gradient:
            if (start && end) {
                out.mode = GaugeFill::Gradient;
                out.start = *start;
                out.end = *end;
            }
            break;
    }
    return out;
}

}  // namespace corvanta::compositor::headless
