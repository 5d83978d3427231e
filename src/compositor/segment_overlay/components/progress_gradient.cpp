/*
 * Draws the segment as a card with a halo, whose bar blends from one accent colour to the other.
 * The palette gives the colours of the card, the bar and the text, while the delta pill takes its
 * own from the segment colours through a helper. Nearly every measure is a fraction of the card's
 * height, so a wider card gains bar length and not thickness. Painting goes from back to front:
 * halo, card, name and distance, track, fill, then the markers, the elapsed time and the pill.
 */
#include <cmath>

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

namespace {
// Scales the colour's own alpha, where with_alpha would replace it, so a translucent palette slot
// stays translucent as the card fades.
Rgba times(const Rgba& c, float k) { return with_alpha(c, c.a * k); }

// Ahead: the theme's colour when it is green enough, else a mint; behind: its colour when red enough.
Rgba pill_colour(float delta, const SegmentColors& colours) {
    // The tests look at two channels: a theme green of (0.1, 0.9, 0.2) still gives the mint,
    // because its red is not above 0.3. A delta of zero counts as behind. The result is opaque,
    // and the caller sets the alpha for each layer of the pill.
    if (delta < 0.0f) {
        const auto& c = colours.delta_ahead;
        return c.r > 0.3f && c.g > 0.7f ? rgb(c.r, c.g, c.b, 1) : rgb(0.45f, 0.9f, 0.7f, 1);
    }
    const auto& c = colours.delta_behind;
    return c.r > 0.8f && c.g < 0.6f ? rgb(c.r, c.g, c.b, 1) : rgb(0.95f, 0.55f, 0.55f, 1);
}
}  // namespace

// Slots of the accent palette this look reads: the card is `panel`, the halo behind it `halo`,
// the bar's track `track`, the glow under the fill `glow`, the ghost pin `highlight`.
void draw_gradient_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config,
                            const SegmentColors& colours, const RectF& rect, const ProgressValues& v,
                            const drawing::AccentPalette& pal) {
    const auto [x, y, w, h] = rect;
    const float a = v.alpha;
    const float p = v.progress;
    const float px = x + 0.16f * h;
    const float py = y + 0.14f * h + 0.0195f * h;
    const float bx = x + 0.16f * h;
    const float by = y + 0.42f * h;
    const float bw = w - 0.32f * h;
    const float bh = 0.16f * h;
    const float r = 0.08f * h;

    // The halo reaches 0.02 h past the card on each side and has to be drawn before it, so that
    // the card covers its middle.
    fill_rounded(frame, x - 0.02f * h, y - 0.02f * h, w + 0.04f * h, h + 0.04f * h, 0.2f * h, times(pal.halo, a));
    frame.fill(drawing::rounded_rect_clamped(x, y, w, h, 0.18f * h), times(pal.panel, a));
    frame.stroke(drawing::rounded_rect_clamped(x, y, w, h, 0.18f * h), drawing::Stroke(times(pal.border, a), 0.012f * h));
    const std::string distance = config.show_distance ? distance_pair_text(p, entry.distance, v.metric) : "";
    if (config.show_segment_name) {
        // A long name stops short of the distance on the right.
        // On a narrow square file, whose card keeps its laid-out width, the distance is measured as
        // drawn, raised: measured in proportion the name ran into it.
        const float distance_size =
            drawing::on_narrow_square_file(frame) ? drawing::readable_size(0.11f * h, drawing::Font{}) : 0.11f * h;
        const float room = bw - (distance.empty() ? 0.0f : text_width(distance, distance_size) + 0.1f * h);
        const auto name = fit_text(entry.name, 0.13f * h, room);
        // Three passes, farthest offset first: the halo colour, a dark shadow, then the name
        // itself on top. All use the fitted size, so the copies line up.
        text(frame, name.text, px + 0.015f * h, py + 0.015f * h, times(pal.halo, a), name.size, HAlign::Left, VAlign::Top);
        text(frame, name.text, px + 0.012f * h, py + 0.012f * h, rgb(0, 0, 0, 0.35f * a), name.size, HAlign::Left, VAlign::Top);
        text(frame, name.text, px, py, times(pal.text, a), name.size, HAlign::Left, VAlign::Top);
    }
    if (config.show_distance)
        text(frame, distance, x + w - 0.16f * h, py, times(pal.text_secondary, a), 0.11f * h, HAlign::Right, VAlign::Top);

    frame.fill(drawing::rounded_rect_clamped(bx, by, bw, bh, r), times(pal.track, a));
    frame.stroke(drawing::rounded_rect_clamped(bx, by, bw, bh, r), drawing::Stroke(times(pal.border, 0.5f * a), 1.0f));

    const Rgba& c1 = pal.accent;
    const Rgba& c2 = pal.accent_secondary;
    const float fw = std::fmax(p * bw, 0.0f);
    if (fw > 0.0f) {
        fill_rounded(frame, bx - 0.012f * h, by - 0.012f * h, fw + 0.024f * h, bh + 0.024f * h, 0.092f * h,
                     times(pal.glow, 0.5f * a));
        // A fill no longer than the bar is high has no room for two round ends, so it is a circle
        // as wide as the fill: with h = 100 the bar is 16 high, and a fill of 10 becomes a circle
        // of radius 5.
        if (fw <= bh) {
            frame.fill(drawing::Path::circle({bx + fw / 2.0f, by + r}, fw / 2.0f), times(c1, a));
        } else {
            // This fill in the first colour supplies the round left end; the slices cover its
            // straight middle and the circle after them its right end.
            fill_rounded(frame, bx, by, fw, bh, r, times(c1, a));
            const float span = fw - 2.0f * r;
            if (span > 0.0f) {
                // Slices are about 3 pixels wide: h = 100 and a fill of 100 leave a span of 84,
                // hence 28 slices of 3. The minimum of one keeps the step from dividing by zero
                // when the span is under 3 pixels.
                const std::int32_t k = std::max(floor_sat_i32(span / 3.0f), 1);
                const float step = span / static_cast<float>(k);
                for (std::int32_t i = 0; i < k; ++i) {
                    // The blend is taken at the slice's left edge as a share of the filled length,
                    // not of the track: in that example from 0.08 for the first slice to 0.89 for
                    // the last.
                    const float t =
                        clamp_to(r / fw + (static_cast<float>(i) / static_cast<float>(k)) * (1.0f - 2.0f * r / fw), 0.0f, 1.0f);
                    // The extra half pixel overlaps the next slice, so no seam shows between them;
                    // the last one's excess falls under the end circle.
                    frame.fill(drawing::rect_path(bx + r + static_cast<float>(i) * step, by, step + 0.5f, bh),
                               lerp_rgb(c1, c2, t, a));
                }
            }
            frame.fill(drawing::Path::circle({bx + fw - r, by + r}, r), lerp_rgb(c1, c2, clamp_to(p, 0.0f, 1.0f), a));
        }
    }
    if (p > 0.02f) {
        const float tip = bx + fw;
        frame.fill(drawing::rounded_triangle_down_path({tip - 0.0375f * h, by - 0.085f * h}, {tip + 0.0375f * h, by - 0.085f * h},
                                                       {tip, by - 0.025f * h}, 0.009f * h),
                   lerp_rgb(c1, c2, std::fmin(p, 1.0f), a));
    }
    // The bounds are strict, so a ghost within 2 percent of either end gets no pin.
    if (v.ghost && config.show_ghost_bar && *v.ghost > 0.02f && *v.ghost < 0.98f) {
        const float gx = bx + *v.ghost * bw;
        const float gy = by + bh + 0.025f * h;
        text(frame, "PR", gx - 0.075f * h, gy + 0.035f * h, times(pal.text_secondary, 0.85f * a), 0.06f * h, HAlign::Right,
             VAlign::Center);
        frame.fill(drawing::rounded_triangle_up_path({gx - 0.035f * h, gy + 0.056f * h}, {gx, gy},
                                                     {gx + 0.035f * h, gy + 0.056f * h}, 0.0084f * h),
                   times(pal.highlight, a));
    }
    if (config.show_elapsed)
        text(frame, elapsed_text(v.elapsed), bx, y + 0.836f * h, times(pal.text_secondary, a), 0.12f * h, HAlign::Left,
             VAlign::Bottom);
    if (config.show_delta_pr && v.pr_delta) {
        const Rgba k = pill_colour(*v.pr_delta, colours);
        const std::string t = text_format::format_signed_delta(*v.pr_delta);
        // Width follows the byte count: five bytes at h = 100 give 24 + 33 = 57 pixels, laid
        // leftwards from the track's right edge.
        const float pw = 0.24f * h + 0.066f * h * static_cast<float>(t.size());
        const float ph = 0.22f * h;
        const float qx = bx + bw - pw;
        const float qy = y + 0.64f * h;
        const float grow = 0.025f * h;
        fill_rounded(frame, qx - grow, qy - grow, pw + 2 * grow, ph + 2 * grow, 0.135f * h, with_alpha(k, 0.18f * a));
        fill_rounded(frame, qx, qy, pw, ph, 0.11f * h, with_alpha(k, 0.25f * a));
        text(frame, t, qx + pw / 2.0f, qy + ph / 2.0f, with_alpha(k, a), 0.11f * h, HAlign::Center, VAlign::Center);
    }
}

}  // namespace corvanta::compositor::segment_overlay::components::progress
