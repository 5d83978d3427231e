/*
 * Paints the gradient and modern looks of the segment banner, with text on the left and a boxed
 * grade profile on the right. Each look has a background function for the card and a banner
 * function for the content; the background has to be painted first, or its panel would cover the
 * text. Both banner functions pack their colours into a Look and hand it to draw_content, which
 * does the shared layout. Sizes are fractions of the banner's width and height, and the fade is
 * multiplied into the colours.
 */
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "compositor/drawing/distance_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/segment_overlay/components/banner.h"
#include "compositor/segment_overlay/components/banner_paths.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/stacked_lines.h"
#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::compositor::segment_overlay::components::banner {

using drawing::HAlign;
using drawing::VAlign;

// Empty when both parts are switched off. A grade within 0.1 of zero is left out, and so is NaN,
// which fails the comparison.
std::string details_text(const SegmentOverlayEntry& entry, const BannerConfig& config, bool metric) {
    std::string out;
    if (config.show_distance) out = drawing::format_distance(entry.distance, metric);
    if (config.show_gradient && std::fabs(entry.average_grade) > 0.1f) {
        if (!out.empty()) out += "   ";
        out += fmt::format("{:.1f}% avg", entry.average_grade);
    }
    return out;
}

// Splits the samples into one bucket per column and keeps each bucket's lowest and highest, so
// narrow peaks survive where averaging would flatten them. Ten samples over 2 columns become 4
// values, two from each run of five. NaN counts as fill. Short profiles, and a columns value that
// is zero, negative or NaN, give a full copy.
std::vector<float> reduce_profile(std::span<const float> profile, float columns, float fill) {
    const auto clean = [fill](float v) { return std::isnan(v) ? fill : v; };
    const std::size_t n = profile.size();
    const std::size_t cols = static_cast<std::size_t>(std::max(1.0f, std::ceil(std::fmin(columns, 1.0e6f))));
    std::vector<float> out;
    if (!(columns > 0.0f) || n <= 2 * cols) {
        out.reserve(n);
        for (float v : profile) out.push_back(clean(v));
        return out;
    }
    out.reserve(2 * cols);
    std::size_t begin = 0;
    for (std::size_t c = 0; c < cols; ++c) {
        // Multiplying before dividing spreads the remainder and ends the last bucket at n: 10
        // samples in 3 columns split at 3, 6 and 10.
        const std::size_t end = (c + 1) * n / cols;
        if (end <= begin) continue;
        std::size_t lo = begin;
        std::size_t hi = begin;
        for (std::size_t i = begin; i < end; ++i) {
            if (clean(profile[i]) < clean(profile[lo])) lo = i;
            if (clean(profile[i]) > clean(profile[hi])) hi = i;
        }
        // The two extremes go out in their original order, so a climb isn't drawn as a descent. A
        // flat bucket emits the same sample twice, which keeps the spacing even.
        out.push_back(clean(profile[std::min(lo, hi)]));
        out.push_back(clean(profile[std::max(lo, hi)]));
        begin = end;
    }
    return out;
}

namespace {

Rgba times(const Rgba& c, float k) { return with_alpha(c, c.a * k); }

// Four stops at -5, 0, 5 and 10 % with straight runs between; NaN takes the lowest stop.
Rgba ramp(float a, const Rgba (&stops)[4], float alpha) {
    if (std::isnan(a) || a <= -5.0f) return with_alpha(stops[0], alpha);
    if (a >= 10.0f) return with_alpha(stops[3], alpha);
    // The early returns keep band + 1 inside the four stops. A grade of 7 falls in band 2 with t =
    // (7 - 5) / 5 = 0.4, so 40 % of the way from the third stop to the fourth.
    const int band = a < 0.0f ? 0 : (a < 5.0f ? 1 : 2);
    const float t = (a - (-5.0f + 5.0f * static_cast<float>(band))) / 5.0f;
    return lerp_rgb(stops[band], stops[band + 1], t, alpha);
}

// The colours arrive with the banner's fade already applied, while area_alpha is a plain fraction
// that draw_content still multiplies by it. Filled by position, so the field order matters.
struct Look {
    Rgba label;
    Rgba name;
    Rgba details;
    Rgba box_fill;
    Rgba box_stroke;
    float area_alpha;
    Rgba (*grade)(float, float);
};

// Built and unpacked by position: as all fields are floats, a changed order would still compile.
struct Frame {
    float x, y, w, h, alpha;
};

// A palette adds a glow copy behind the name; null gives a plain shadow.
void draw_content(DrawTarget& frame, const SegmentOverlayEntry& entry, const BannerConfig& config, const Frame& f, bool metric,
                  const Look& look, const drawing::AccentPalette* palette) {
    const auto [X, Y, W, H, a] = f;
    const float tx = X + 0.06f * W;
    // The name keeps clear of the profile box on the right; without a profile there is no box,
    // and the name has the banner's width.
    const bool profile = entry.gradient_profile && !entry.gradient_profile->empty();
    // With a profile the room is 0.615 W, ending 0.02 W before the box at 0.695 W. The fitted
    // size, not 0.2 H, is used for all that follows.
    const auto name = fit_text(entry.name, 0.2f * H, X + (profile ? 0.675f : 0.94f) * W - tx);
    // Where the name's descenders would come too near the line under it, the label and name rise
    // by half the room it lacks and the line goes down by the other half.
    const std::string details = details_text(entry, config, metric);
    // Measured from the label's top; 0.175 H is the name's 0.155 H plus the 0.02 H by which its
    // shadow hangs lower.
    const float short_by = short_of_gap(name.size, {}, 0.175f * H, details, 0.13f * H, {}, 0.395f * H);
    // With H = 200 and 6 px lacking, the label moves from 47.5 to 44.5 and the details from 126.5
    // to 129.5.
    const float t = Y + (0.2375f * H - 0.5f * short_by);
    text(frame, "SEGMENT", tx, t, look.label, 0.115f * H, HAlign::Left, VAlign::Top);
    const float ny = t + 0.155f * H;
    if (palette) {
        text(frame, name.text, tx + 0.015f * H, ny + 0.015f * H, times(palette->glow, a), name.size, HAlign::Left, VAlign::Top);
        text(frame, name.text, tx + 0.01f * H, ny + 0.02f * H, rgb(0, 0, 0, 0.35f * a), name.size, HAlign::Left, VAlign::Top);
    } else {
        text(frame, name.text, tx, ny + 0.02f * H, rgb(0, 0, 0, 0.3f * a), name.size, HAlign::Left, VAlign::Top);
    }
    text(frame, name.text, tx, ny, look.name, name.size, HAlign::Left, VAlign::Top);
    text(frame, details, tx, t + (0.395f * H + short_by), look.details, 0.13f * H, HAlign::Left, VAlign::Top);

    // The grade label belongs to the box, so it goes too when there is no profile.
    if (!profile) return;
    const float bx = X + 0.695f * W;
    const float bw = 0.26f * W;
    const float bh = 0.52f * H;
    const float by = Y + 0.24f * H;
    const auto box = drawing::rounded_rect_clamped(bx, by, bw, bh, std::fmin(std::fmin(bh / 2, bw / 2), 0.08f * bh));
    frame.fill(box, look.box_fill);
    frame.stroke(box, drawing::Stroke(look.box_stroke, std::fmax(H / 100.0f, 0.5f)));

    const float ix = bx + 0.06f * bw;
    float iy = by + 0.15f * bh;
    const float iw = 0.88f * bw;
    float ih = 0.7f * bh;
    // On a narrow square file the box keeps its laid-out width while the grade label is raised:
    // the profile starts under the label so that its peak never runs through it.
    if (drawing::on_narrow_square_file(frame)) {
        const float under_label = by + 0.06f * bh + drawing::readable_size(0.12f * bh, drawing::Font{}) + H / 100.0f;
        if (under_label > iy) {
            // Height shrinks by as much as the top moves down, which leaves the profile's bottom
            // edge in place.
            ih -= under_label - iy;
            iy = under_label;
        }
    }
    // A raised label can use up all the height; then the box stays without curve or label.
    if (!(iw > 0.0f) || !(ih > 0.0f)) return;

    const auto& raw = *entry.gradient_profile;
    float lo = INFINITY;
    float hi = -INFINITY;
    for (float v : raw) {
        if (std::isnan(v)) continue;
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    if (lo > hi) lo = hi = 0.0f;  // every sample NaN: a flat line on the floor
    // Beyond two samples per pixel the reduced profile draws the same picture in bounded time.
    const auto samples = reduce_profile(raw, iw, lo);
    // The floor of 1 avoids dividing by zero and stops tiny variations from being blown up:
    // samples from 4.0 to 4.3 rise through 0.3 of the drawable height, not all of it.
    const float range = std::fmax(hi - lo, 1.0f);
    // Spacing follows the reduced count, with one gap fewer than samples, so the last one lands on
    // the right edge. A single sample would otherwise divide by zero.
    const float step = samples.size() >= 2 ? iw / static_cast<float>(samples.size() - 1) : iw;
    // One colour for the whole curve, taken from the average grade rather than from each sample.
    const Rgba grade = look.grade(entry.average_grade, 1.0f);
    frame.fill(profile_path(samples, lo, range, ix, iy, iw, ih, step), with_alpha(grade, look.area_alpha * a));
    frame.stroke(profile_line_path(samples, lo, range, ix, iy, ih, step),
                 drawing::Stroke(with_alpha(grade, a), std::fmax(0.025f * H, 1.0f)));

    // Above 0.5 the rounded label can't read 0%, and NaN is turned away before the cast to an
    // integer.
    if (!(std::fabs(entry.average_grade) > 0.5f)) return;
    const std::string label = fmt::format("{}%", static_cast<long>(std::round(entry.average_grade)));
    const float u = H / 100.0f;
    const float rx = bx + bw - 0.06f * bw - 2.0f * u;
    // This offset and the 0.12 bh text size are repeated in under_label above; they have to change
    // together.
    const float ly = by + 0.06f * bh;
    text(frame, label, rx + u, ly + u, rgb(0, 0, 0, 0.4f * a), 0.12f * bh, HAlign::Right, VAlign::Top);
    text(frame, label, rx, ly, with_alpha(grade, a), 0.12f * bh, HAlign::Right, VAlign::Top);
}

}  // namespace

namespace gradient {

Rgba grade_colour(float grade, float alpha) {
    static constexpr Rgba kStops[4] = {rgb(0.55f, 0.85f, 0.7f, 1), rgb(0.7f, 0.65f, 0.8f, 1), rgb(0.95f, 0.65f, 0.55f, 1),
                                       rgb(0.95f, 0.45f, 0.45f, 1)};
    return ramp(grade, kStops, alpha);
}

// The glow is a larger rounded rectangle under the panel, reaching e past it on each side. At 600
// x 200 the inset d is 9, e is 4 and the radius is capped at 28.
void draw_gradient_banner_background(DrawTarget& frame, const RectF& rect, float a, const drawing::AccentPalette& pal) {
    const auto [x, y, w, h] = rect;
    const float d = clamp_to(0.015f * w, 4.0f, 16.0f);
    const float pw = w - 2 * d;
    const float ph = h - 2 * d;
    const float e = 0.02f * h;
    const float r0 = clamp_to(0.18f * h, 8.0f, 28.0f);
    const float gw = pw + 2 * e;
    const float gh = ph + 2 * e;
    // Growing the radius by e keeps the glow's corners concentric with the panel's.
    fill_rounded(frame, x + d - e, y + d - e, gw, gh, std::fmin(r0 + e, std::fmin(gw / 2, gh / 2)), times(pal.glow, a));
    const auto panel = drawing::rounded_rect_clamped(x + d, y + d, pw, ph, std::fmin(r0, std::fmin(pw / 2, ph / 2)));
    frame.fill(panel, times(pal.panel, a));
    frame.stroke(panel, drawing::Stroke(times(pal.border, a), clamp_to(h / 100.0f, 0.5f, 2.0f)));
}

void draw_gradient_banner(DrawTarget& frame, const SegmentOverlayEntry& entry, const BannerConfig& config, float x, float y,
                          float w, float h, float a, bool metric, const drawing::AccentPalette& pal) {
    // The label ignores the palette alphas on purpose: it fades with the banner alone.
    const Look look{lerp_rgb(pal.accent, pal.accent_secondary, 0.5f, a),
                    times(pal.text, a),
                    times(pal.text_muted, a),
                    times(pal.panel, 0.1f * a),
                    times(pal.border, 0.4f * a),
                    0.2f,
                    &grade_colour};
    draw_content(frame, entry, config, {x, y, w, h, a}, metric, look, &pal);
}

}  // namespace gradient

namespace modern {

constexpr std::string_view kTarget = "corvanta::compositor::segment_overlay::components::banner::modern";

// Needs the same signature as the gradient look's function, since Look holds either one by
// pointer.
Rgba grade_colour(float grade, float alpha) {
    static constexpr Rgba kStops[4] = {rgb(0.3f, 0.69f, 0.43f, 1), rgb(0.55f, 0.55f, 0.55f, 1), rgb(1.0f, 0.55f, 0.26f, 1),
                                       rgb(0.9f, 0.3f, 0.3f, 1)};
    return ramp(grade, kStops, alpha);
}

// Radius and border both follow the height: at h = 150, s is 1.5 and the radius 27.
void draw_modern_banner_background(DrawTarget& frame, const RectF& rect, float a) {
    const auto [x, y, w, h] = rect;
    const float d = clamp_to(0.015f * w, 4.0f, 16.0f);
    const float pw = w - 2 * d;
    const float ph = h - 2 * d;
    const float s = clamp_to(h / 100.0f, 0.5f, 2.0f);
    const auto panel = drawing::rounded_rect_clamped(x + d, y + d, pw, ph,
                                                     std::fmin(clamp_to(18.0f * s, 8.0f, 28.0f), std::fmin(pw / 2, ph / 2)));
    frame.fill(panel, rgb(0.11f, 0.11f, 0.118f, 0.88f * a));
    frame.stroke(panel, drawing::Stroke(rgb(1, 1, 1, 0.08f * a), s));
}

void draw_modern_banner(DrawTarget& frame, const SegmentOverlayEntry& entry, const BannerConfig& config, float x, float y,
                        float w, float h, float a, bool metric, const Rgba& accent) {
    // Checked first so that no log fields are built on each draw while debug output is off.
    if (log::enabled(log::Level::Debug, kTarget)) {
        if (!entry.gradient_profile)
            log::event(log::Level::Debug, kTarget, "GRADIENT DEBUG: Banner draw_gradient_profile - no gradient_profile data",
                       {{"segment_name", entry.name}});
        else if (entry.gradient_profile->empty())
            log::event(log::Level::Debug, kTarget, "GRADIENT DEBUG: Banner draw_gradient_profile - profile is empty",
                       {{"segment_name", entry.name}});
        else
            log::event(log::Level::Debug, kTarget, "GRADIENT DEBUG: Banner drawing gradient profile",
                       {{"segment_name", entry.name}, {"profile_len", entry.gradient_profile->size()}});
    }
    const Look look{times(accent, a),
                    rgb(1, 1, 1, 0.95f * a),
                    rgb(1, 1, 1, 0.55f * a),
                    rgb(1, 1, 1, 0.05f * a),
                    rgb(1, 1, 1, 0.04f * a),
                    0.15f,
                    &grade_colour};
    // No palette here, so the name gets a single dark shadow and no glow.
    draw_content(frame, entry, config, {x, y, w, h, a}, metric, look, nullptr);
}

}  // namespace modern

}  // namespace corvanta::compositor::segment_overlay::components::banner
