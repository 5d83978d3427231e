/*
 * Draws the segment as two stacked bars, the rider's above the ghost's, on one rounded panel whose
 * measures are fractions of its width and height. The top line holds the name and the distance,
 * and the bottom line the elapsed time and a delta pill. Later fills lie over earlier ones, so the
 * panel comes first and each track comes before its fill and round knob. Both bars share the same
 * left edge and full width, which lets their tips be compared directly.
 */
#include <cmath>

#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/progress.h"
#include "text_format/time_text.h"

namespace corvanta::compositor::segment_overlay::components::progress {

using drawing::HAlign;
using drawing::VAlign;

void draw_dual_bar_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config, const RectF& rect,
                            const ProgressValues& v, const Rgba& accent) {
    const auto [x, y, W, H] = rect;
    const float a = v.alpha;
    // With W = 400 and H = 100 the content spans x + 16 to x + 384: labels end at x + 34, the
    // tracks run from x + 38 to x + 356, and the times start at x + 360, which leaves them 0.06 W.
    const float xi = x + 0.16f * H;
    const float wi = W - 0.32f * H;
    const float y1 = y + 0.37f * H;
    const float y2 = y + 0.57f * H;
    const float xl = xi + 0.045f * W;
    const float xt = xl + 0.01f * W;
    const float wt = wi - 0.125f * W;
    const float xtime = xt + wt + 0.01f * W;

    const float panel_r = std::fmin(0.18f * H, 0.5f * W);
    frame.fill(drawing::rounded_rect_clamped(x, y, W, H, panel_r), rgb(0.11f, 0.11f, 0.118f, 0.82f * a));
    frame.stroke(drawing::rounded_rect_clamped(x, y, W, H, panel_r), drawing::Stroke(rgb(1, 1, 1, 0.06f * a), 0.009f * H));
    const std::string distance = config.show_distance ? distance_pair_text(v.progress, entry.distance, v.metric) : "";
    if (config.show_segment_name) {
        // A long name stops short of the distance on the right.
        const float room = wi - (distance.empty() ? 0.0f : text_width(distance, 0.125f * H) + 0.03f * W);
        const auto name = fit_text(entry.name, 0.145f * H, room);
        text(frame, name.text, xi, y + 0.12f * H, rgb(1, 1, 1, 0.95f * a), name.size, HAlign::Left, VAlign::Center);
    }
    if (config.show_distance)
        text(frame, distance, xi + wi, y + 0.12f * H, rgb(1, 1, 1, 0.55f * a), 0.125f * H, HAlign::Right, VAlign::Center);

    // The rider's bar.
    text(frame, "YOU", xl, y1 + 0.055f * H, with_alpha(accent, accent.a * a), 0.10f * H, HAlign::Right, VAlign::Center);
    fill_rounded(frame, xt, y1, wt, 0.11f * H, std::fmin(0.5f * wt, 0.055f * H), rgb(1, 1, 1, 0.08f * a));
    // fmax also turns a NaN progress into 0, so then neither fill nor knob is drawn. There is no
    // upper cap here: progress has to stay within 0..1 for the fill to end inside the track.
    const float n = std::fmax(v.progress * wt, 0.0f);
    if (n > 0.0f) {
        const Rgba end{std::fmin(0.85f * accent.r, 1.0f), std::fmin(0.75f * accent.g, 1.0f), std::fmin(0.65f * accent.b, 1.0f),
                       1.0f};
        fill_gradient_bar(frame, xt, y1, 0.11f * H, 0.055f * H, n, accent, end, v.progress, a);
        frame.fill(drawing::Path::circle({xt + n, y1 + 0.055f * H}, 0.055f * H), rgb(1, 1, 1, a));
    }
    if (config.show_elapsed)
        text(frame, elapsed_text(v.elapsed), xtime, y1 + 0.055f * H, rgb(1, 1, 1, 0.95f * a), 0.11f * H, HAlign::Left,
             VAlign::Center);

    // The ghost's bar.
    text(frame, config.ghost_label, xl, y2 + 0.045f * H, rgb(1, 1, 1, 0.4f * a), 0.10f * H, HAlign::Right, VAlign::Center);
    // The label and the empty track are drawn without a ghost too, so the layout stays the same;
    // just the fill and its knob depend on the value.
    fill_rounded(frame, xt, y2, wt, 0.09f * H, std::fmin(0.5f * wt, 0.045f * H), rgb(1, 1, 1, 0.08f * a));
    if (v.ghost) {
        const float ng = std::fmax(*v.ghost * wt, 0.0f);
        if (ng > 0.0f) {
            fill_rounded(frame, xt, y2, ng, 0.09f * H, std::fmin(0.5f * ng, 0.045f * H), rgb(1, 1, 1, 0.35f * a));
            frame.fill(drawing::Path::circle({xt + ng, y2 + 0.045f * H}, 0.045f * H), rgb(1, 1, 1, 0.9f * a));
        }
    }
    // The time the ghost took to reach this point comes first, then the entry's pr_time_seconds;
    // with neither, the place beside the bar stays empty.
    if (const auto ghost_time = v.ghost_time ? v.ghost_time : entry.pr_time_seconds)
        text(frame, elapsed_text(*ghost_time), xtime, y2 + 0.045f * H, rgb(1, 1, 1, 0.55f * a), 0.099f * H, HAlign::Left,
             VAlign::Center);

    text(frame, elapsed_text(v.elapsed), xi, y + 0.81f * H, rgb(1, 1, 1, 0.55f * a), 0.125f * H, HAlign::Left, VAlign::Center);

    if (config.show_delta_pr && v.pr_delta) {
        const float d = *v.pr_delta;
        // A delta of -0.4 s reads EVEN in dimmed white, while -0.5 s already shows as a signed
        // delta in green.
        const bool even = std::fabs(d) < 0.5f;
        const std::string t = even ? std::string("EVEN") : text_format::format_signed_delta(d);
        const Rgba k = even ? rgb(1, 1, 1, 1) : delta_colour(d, 1.0f);
        const float text_alpha = even ? 0.55f * a : a;
        const float ph = 0.16f * H;
        // The width is estimated from the byte count, not measured: with W = 400 and H = 100,
        // "EVEN" gives max(28, 24) + 10 = 38 pixels. The pill grows leftwards, as its right edge
        // is fixed.
        const float pw = std::fmax(0.07f * W, 0.06f * H * static_cast<float>(t.size())) + 0.10f * H;
        const float px = xi + wi - pw;
        const float py = y + 0.73f * H;
        const float grow = 0.018f * H;
        // The outer radius of 0.098 H is the pill's 0.08 H plus the growth of 0.018 H, which keeps
        // the two outlines parallel round the corners.
        fill_rounded(frame, px - grow, py - grow, pw + 2 * grow, ph + 2 * grow, std::fmin(0.5f * pw + grow, 0.098f * H),
                     with_alpha(k, 0.12f * a));
        fill_rounded(frame, px, py, pw, ph, std::fmin(0.5f * pw, 0.08f * H), with_alpha(k, 0.20f * a));
        text(frame, t, px + pw / 2.0f, py + 0.076f * H, with_alpha(k, text_alpha), 0.10f * H, HAlign::Center, VAlign::Center);
    }
}

}  // namespace corvanta::compositor::segment_overlay::components::progress
