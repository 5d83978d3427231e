/*
 * Draws the modern look of the segment progress card and picks which look a card gets.
 * draw_progress drops invisible cards, hands three themes to their own routines and gives the rest
 * to draw_modern_progress. That routine takes its insets, bands and text sizes as shares of the
 * card height and paints back to front: card, texts, track, fill, markers, delta pill. The two
 * text helpers and the gradient bar keep no state, and the result cards use elapsed_text as well,
 * so a change to its format shows there too.
 */
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/distance_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/segment_shapes.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/progress.h"
#include "core/numeric.h"
#include "text_format/time_text.h"

namespace corvanta::compositor::segment_overlay::components::progress {

using drawing::HAlign;
using drawing::VAlign;

std::string elapsed_text(float seconds) {
    // Zero, negative and NaN input all fail the comparison and read as 0:00.
    const std::int64_t s = seconds > 0.0f ? saturating_cast<std::int64_t>(seconds) : 0;
    // Hours appear only from 3600 s on: 125 gives "2:05", while 3725 gives 3725 / 3600 = 1, 62 %
    // 60 = 2 and 5, so "1:02:05".
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

// Progress is a fraction of the whole distance: 0.25 of 2000 formats 500 and 2000, each on its
// own.
std::string distance_pair_text(float progress, float distance, bool metric) {
    return drawing::format_distance(progress * distance, metric) + " / " + drawing::format_distance(distance, metric);
}

// Builds the gradient from flat pieces: a rounded base in c1, upright strips between the centres
// of the two round ends, and a circle closing the right end. Here f colours only that closing
// circle; the strips take their mix from their place along the bar.
void fill_gradient_bar(DrawTarget& frame, float x, float y, float h, float r, float w, const Rgba& c1, const Rgba& c2, float f,
                       float a) {
    if (!(w > 0.0f)) return;
    // Too short for two round ends of radius r, the bar is a circle as wide as itself, centred on
    // the bar's height, so it grows smoothly from nothing.
    if (w <= 2.0f * r) {
        frame.fill(drawing::Path::circle({x + w / 2.0f, y + h / 2.0f}, w / 2.0f), with_alpha(c1, a));
        return;
    }
    // The strips start at x + r, so this base is what shows as the round left end.
    fill_rounded(frame, x, y, w, h, std::fmin(std::fmin(h / 2.0f, w / 2.0f), r), with_alpha(c1, a));
    const float s = (x + w - r) - (x + r);
    if (s > 0.0f) {
        // About one strip for every 4 px, and at least one. With w = 100 and r = 10 the span is
        // 80, giving 20 strips of 4 px whose mix t runs from 0.1 to 0.86.
        const std::int32_t n = std::max<std::int32_t>(1, saturating_cast<std::int32_t>(0.25f * s));
        const float step = s / static_cast<float>(n);
        const float d = n >= 2 ? static_cast<float>(n) : 1.0f;
        for (std::int32_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / d * (1.0f - 2.0f * r / w) + r / w;
            // Each strip is half a pixel wider than its step, so that no seam shows between
            // neighbours.
            frame.fill(drawing::rect_path(x + r + static_cast<float>(i) * step, y, step + 0.5f, h), lerp_rgb(c1, c2, t, a));
        }
    }
    frame.fill(drawing::Path::circle({x + w - r, y + h / 2.0f}, r), lerp_rgb(c1, c2, f, a));
}

void draw_modern_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config, const RectF& rect,
                          const ProgressValues& v, const Rgba& accent) {
    const auto [x, y, W, H] = rect;
    const float a = v.alpha;
    const float p = v.progress;
    const float x0 = x + 0.18f * H;
    // The inset of 0.18 H is taken from both sides: a 400 by 100 card has a track 364 wide
    // starting 18 px in. Fill, pointer and ghost marker are all placed along this width.
    const float wi = W - 0.36f * H;

    frame.fill(drawing::rounded_rect_clamped(x, y, W, H, std::fmin(0.16f * H, 0.5f * W)), rgb(0.11f, 0.11f, 0.118f, 0.82f * a));
    frame.stroke(drawing::rounded_rect_clamped(x, y, W, H, std::fmin(0.16f * H, 0.5f * W)),
                 drawing::Stroke(rgb(1, 1, 1, 0.08f * a), 0.01f * H));
    const std::string distance = config.show_distance ? distance_pair_text(p, entry.distance, v.metric) : "";
    if (config.show_segment_name) {
        // A long name stops short of the distance on the right.
        // On a narrow square file, whose card keeps its laid-out width, the distance is measured as
        // drawn, raised: measured in proportion the name ran into it.
        const float distance_size =
            drawing::on_narrow_square_file(frame) ? drawing::readable_size(0.11f * H, drawing::Font{}) : 0.11f * H;
        // Without a distance the name gets the whole track width; with one, a gap of 0.1 H is kept
        // between them.
        const float room = wi - (distance.empty() ? 0.0f : text_width(distance, distance_size) + 0.1f * H);
        const auto name = fit_text(entry.name, 0.13f * H, room);
        // The dark copy, a hundredth of the height down and right, has to come before the white
        // name to lie under it.
        text(frame, name.text, x0 + 0.01f * H, y + 0.1595f * H + 0.01f * H, rgb(0, 0, 0, 0.3f * a), name.size, HAlign::Left,
             VAlign::Top);
        text(frame, name.text, x0, y + 0.1595f * H, rgb(1, 1, 1, 0.95f * a), name.size, HAlign::Left, VAlign::Top);
    }
    if (config.show_distance)
        text(frame, distance, x + W - 0.18f * H, y + 0.1595f * H, rgb(1, 1, 1, 0.55f * a), 0.11f * H, HAlign::Right, VAlign::Top);

    const float ty = y + 0.43f * H;
    fill_rounded(frame, x0, ty, wi, 0.14f * H, std::fmin(0.07f * H, 0.5f * wi), rgb(1, 1, 1, 0.10f * a));
    // A negative or NaN product becomes 0 and draws no fill. Nothing caps it above, so the fill
    // stays on the track only while progress is at most 1.
    const float n = std::fmax(p * wi, 0.0f);
    if (n > 0.0f)
        fill_gradient_bar(frame, x0, ty, 0.14f * H, 0.07f * H, n, accent,
                          rgb(accent.r, 0.812f * accent.g, 0.639f * accent.b, 1.0f), p, a);
    // The pointer's tip ends at 0.41 H, just above the track's top at 0.43 H. It is left out for
    // the first 2 %.
    if (p > 0.02f)
        frame.fill(drawing::rounded_triangle_down_path({x0 + n - 0.04f * H, y + 0.346f * H}, {x0 + n + 0.04f * H, y + 0.346f * H},
                                                       {x0 + n, y + 0.41f * H}, 0.008f * H),
                   with_alpha(accent, a));
    // The ghost marker is left out near either end of the track. It points up from below, its tip
    // 0.02 H under the track, so it never covers the pointer above.
    if (v.ghost && config.show_ghost_bar && *v.ghost > 0.02f && *v.ghost < 0.98f) {
        const float gx = x0 + *v.ghost * wi;
        const float gy = y + 0.59f * H;
        text(frame, "PR", gx - 0.08f * H, gy + 0.04f * H, rgb(1, 1, 1, 0.6f * a), 0.06f * H, HAlign::Right, VAlign::Center);
        frame.fill(drawing::rounded_triangle_up_path({gx - 0.04f * H, gy + 0.064f * H}, {gx, gy},
                                                     {gx + 0.04f * H, gy + 0.064f * H}, 0.008f * H),
                   rgb(1, 1, 1, 0.9f * a));
    }
    if (config.show_elapsed)
        text(frame, elapsed_text(v.elapsed), x0, y + 0.836f * H, rgb(1, 1, 1, 0.55f * a), 0.12f * H, HAlign::Left,
             VAlign::Bottom);
    if (config.show_delta_pr && v.pr_delta) {
        const float d = *v.pr_delta;
        const std::string t = text_format::format_signed_delta(d);
        const Rgba k = delta_colour(d, 1.0f);
        const float ph = 0.22f * H;
        // The width comes from the number of bytes, not from a measurement: five give 0.24 H +
        // 0.33 H = 0.57 H. The pill then grows leftward from the right inset.
        const float pw = 0.24f * H + 0.066f * H * static_cast<float>(t.size());
        const float px = x + W - 0.18f * H - pw;
        const float py = y + 0.64f * H;
        const float grow = 0.02f * H;
        // The fainter, larger shape goes first and shows as a rim of 0.02 H round the pill.
        fill_rounded(frame, px - grow, py - grow, pw + 2 * grow, ph + 2 * grow, std::fmin(0.5f * pw + grow, 0.13f * H),
                     with_alpha(k, 0.15f * a));
        fill_rounded(frame, px, py, pw, ph, std::fmin(0.11f * H, 0.5f * pw), with_alpha(k, 0.20f * a));
        text(frame, t, px + pw / 2.0f, py + ph / 2.0f, with_alpha(k, a), 0.11f * H, HAlign::Center, VAlign::Center);
    }
}

void draw_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config,
                   const SegmentColors& colours, const RectF& rect, const ProgressValues& values, ThemeType type,
                   const Rgba& accent, const Rgba& gradient_accent, const std::optional<drawing::Font>& text_font) {
    // Written as a negated test so that a NaN alpha is dropped too.
    if (!(values.alpha > 0.0f)) return;
    switch (type) {
        case ThemeType::Gradient:
            draw_gradient_progress(frame, entry, config, colours, rect, values,
                                   drawing::AccentPalette::from_accent(gradient_accent));
            return;
        case ThemeType::LED: draw_led_progress(frame, entry, config, colours, rect, values); return;
        case ThemeType::Cyberpunk: draw_cyberpunk_progress(frame, entry, config, rect, values, text_font); return;
        // These three share the modern look. With no default label, a compiler that checks enum
        // switches can point out a theme added later.
        case ThemeType::Modern:
        case ThemeType::Minimal:
        case ThemeType::RetroPixel: break;
    }
    draw_modern_progress(frame, entry, config, rect, values, accent);
}

}  // namespace corvanta::compositor::segment_overlay::components::progress
