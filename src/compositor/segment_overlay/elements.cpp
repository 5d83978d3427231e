#include "compositor/segment_overlay/elements.h"

#include <cmath>

#include "compositor/drawing/legible_frame.h"
#include "compositor/segment_overlay/components/progress.h"
#include "compositor/segment_overlay/easing.h"
#include "compositor/segment_overlay/theme_presets.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace so = segment_overlay;
using so::apply_easing;
using so::state::Active;
using so::state::Entering;

const so::SegmentOverlayTheme& segment_draw_theme(const so::state::SegmentOverlayState& state, std::uint8_t theme_choice) {
    if (theme_choice < kStateThemeChoice) return so::theme_preset(static_cast<so::ThemeType>(theme_choice));
    return state.theme;
}

std::optional<BannerAnimation> banner_animation(const so::state::SegmentOverlayEntry& entry, const so::BannerConfig& b,
                                                double t) {
    if (const auto* entering = std::get_if<Entering>(&entry.phase)) {
        const float s = b.duration_in > 0.0f ? clamp_to(to_f32(t - entering->at) / b.duration_in, 0.0f, 1.0f) : 1.0f;
        const float v = apply_easing(b.easing_in, s);
        return BannerAnimation{v, std::fmin(2.0f * v, 1.0f)};
    }
    if (const auto* active = std::get_if<Active>(&entry.phase)) {
        const float d = to_f32(t - active->since);
        // An exit of no length (or not a number) is over at once.
        if (!(b.duration_out > 0.0f) || !(d < b.duration_out)) return std::nullopt;
        const float v = apply_easing(b.easing_out, d / b.duration_out);
        return BannerAnimation{1.0f - v, 1.0f - v / 2.0f};
    }
    return std::nullopt;
}

std::optional<ResultCardAnimation> result_animation(const so::ResultConfig& r, float e) {
    if (e < r.duration_in) {
        const float v = apply_easing(r.easing_in, e / r.duration_in);
        return ResultCardAnimation{0.8f + 0.2f * v, v};
    }
    if (e < r.duration_in + r.duration_hold) return ResultCardAnimation{1.0f, 1.0f};
    if (e < r.duration_in + r.duration_hold + r.duration_out)
        return ResultCardAnimation{1.0f,
                                   1.0f - apply_easing(r.easing_out, (e - r.duration_in - r.duration_hold) / r.duration_out)};
    return std::nullopt;  // over, or a time that is not a number
}

void draw_segment_banner(DrawTarget& frame, const so::state::SegmentOverlayState& state, const RectF& rect, double t, bool metric,
                         float opacity, std::uint8_t theme_choice, const SegmentDrawStyle& style) {
    if (!state.enabled) return;
    const auto& theme = segment_draw_theme(state, theme_choice);
    // A banner too small for its smallest text, about a ninth of its height, to stay legible grows
    // where it stands.
    const RectF banner = legible_layout(frame, rect, 0.115f * rect.h, style.text_font.value_or(drawing::Font{}));
    for (const auto& entry : state.active) {
        const auto anim = banner_animation(entry, state.theme.banner, t);
        if (!anim) continue;
        const float m = anim->progress;
        const float alpha = anim->alpha * opacity;
        if (!(alpha > 0.0f) || !(m > 0.0f)) continue;
        draw_segment_banner_theme(frame, entry, theme.banner, theme.colors, banner, m, alpha, metric, theme.theme_type,
                                  style.accent, style.gradient_accent, style.text_font);
    }
}

void draw_segment_progress(DrawTarget& frame, const so::state::SegmentOverlayState& state, const RectF& rect, double t,
                           std::optional<double> current_distance, bool metric, float opacity, std::uint8_t theme_choice,
                           const SegmentDrawStyle& style) {
    if (!state.enabled) return;
    const auto& theme = segment_draw_theme(state, theme_choice);
    if (theme.theme_type == so::ThemeType::RetroPixel) return;
    // A card too small for its texts, about a tenth of its height, to stay legible grows where it
    // stands instead of running name, distance and time together.
    const RectF card = legible_layout(frame, rect, 0.11f * rect.h, style.text_font.value_or(drawing::Font{}));
    for (const auto& entry : state.active) {
        if (entry.completed()) continue;
        const auto [fade, p] = state.progress(entry, t, current_distance);
        const float alpha = fade * opacity;
        if (!(alpha > 0.0f)) continue;
        so::components::progress::ProgressValues v;
        v.alpha = alpha;
        v.progress = p;
        v.elapsed = std::fmax(to_f32(t - entry.start_time), 0.0f);
        v.metric = metric;
        v.pr_delta = state.delta_vs_pr(entry, t, p);
        const float span = to_f32(entry.end_time - entry.start_time);
        if (entry.kom_time_seconds && span > 0.0f)
            v.kom_delta = v.elapsed - clamp_to(v.elapsed / span, 0.0f, 1.0f) * *entry.kom_time_seconds;
        v.ghost = state.ghost_progress(entry, t);
        if (theme.progress.style == so::ProgressStyle::DualBar) {
            if (v.ghost && entry.pr_time_seconds) v.ghost_time = *entry.pr_time_seconds * *v.ghost;
            so::components::progress::draw_dual_bar_progress(frame, entry, theme.progress, card, v, style.accent);
        } else {
            so::components::progress::draw_progress(frame, entry, theme.progress, theme.colors, card, v, theme.theme_type,
                                                    style.accent, style.gradient_accent, style.text_font);
        }
    }
}

void draw_segment_result(DrawTarget& frame, const so::state::SegmentOverlayState& state, const RectF& rect, double t,
                         float opacity, const CelebrationPlayer* celebration, std::uint8_t theme_choice,
                         const SegmentDrawStyle& style, std::span<const RectF> keep_clear) {
    if (!state.enabled) return;
    const auto& theme = segment_draw_theme(state, theme_choice);
    const auto& r = state.theme.result;
    for (const auto& entry : state.completed) {
        const auto* done = entry.completed();
        if (!done) continue;
        const double since = t - done->finished_at;
        const auto anim = result_animation(r, to_f32(since));
        if (!anim) continue;
        const float scale = anim->scale;
        const float alpha = anim->fade * opacity;
        if (!(alpha > 0.0f)) continue;
        draw_segment_result_theme(frame, entry, done->result, theme.result, theme.colors, rect, scale, alpha, theme.theme_type,
                                  celebration, since, style.accent, style.gradient_accent, style.text_font, keep_clear);
    }
}

}  // namespace corvanta::compositor::drawing
