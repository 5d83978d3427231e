/*
 * Draws the heart-rate graph in the look its arguments ask for. draw_hr_graph checks the size and
 * the context once and passes the arguments on; the modern and gradient looks are drawn here. Both
 * first grow the rectangle until the smallest text is legible and measure everything from the
 * grown one. They then paint the area and the line, which need two points, and after that the
 * marker and texts, which need a progress above 0 and up to 1. Marker, zone and share all come
 * from one sample_at call at the progress, so they agree with each other.
 */
#include "compositor/graphs/hr_graph.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <optional>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/graphs/graph_paths.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::hr_graph {

namespace {

// The sample's measured rate wins over the series' interpolated one, and a measured 0 is still
// shown as 0bpm. fmt prints the 8-bit value as a number, not as a character.
std::string bpm_text(const HrGraphArgs& a, std::uint8_t series_bpm) {
    const std::uint8_t v = a.sample && a.sample->heart_rate_bpm ? *a.sample->heart_rate_bpm : series_bpm;
    return fmt::format("{}bpm", v);
}

// One point makes no segment, so it counts as no line.
bool has_line(const HrGraphArgs& a) { return a.series && a.series->points.size() >= 2; }

// Both input alphas are dropped for the given one, and t is not clamped: callers keep it in 0..1.
Rgba lerp_rgb(const Rgba& a, const Rgba& b, float t, float alpha) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, alpha};
}

}  // namespace

void draw_hr_graph(DrawTarget& frame, const HrGraphArgs& a) {
    // The negated test also turns away a NaN size. The looks dereference the context without
    // asking, so it has to be checked here.
    if (!(a.rect.w >= 1.0f && a.rect.h >= 1.0f) || !a.context) return;
    switch (a.style) {
        case style::HrGraphStyle::GradientFill: return gradient::draw_gradient_fill(frame, a);
        case style::HrGraphStyle::SegmentedLed: return draw_hr_graph_segmented_led(frame, a);
        case style::HrGraphStyle::Cyberpunk: return draw_hr_graph_cyberpunk(frame, a);
        // Modern and minimal look alike.
        case style::HrGraphStyle::Modern:
        case style::HrGraphStyle::Minimal: break;
    }
    // Reached by the cases that break and by a style value outside the enum.
    modern::draw_modern(frame, a);
}

namespace modern {

// Columns and line fill the lower 85% of the height; the 15% above is left for the texts.
void draw_modern(DrawTarget& frame, const HrGraphArgs& given) {
    // Too small for its readout to stay legible, the graph grows where it stands so the raised
    // readout keeps its room above the marker and the line.
    HrGraphArgs a = given;
    a.rect = legible_layout(frame, given.rect, 0.07f * given.rect.h, plain_font(*given.context));
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    // B works out as the bottom edge of the rectangle, since 0.15 h and 0.85 h add up to h.
    const float L = x + 0.05f * w, T = y + 0.15f * h, IW = 0.9f * w, IH = 0.85f * h, B = T + IH;
    if (!has_line(a)) return;
    const auto& s = *a.series;
    const auto max_hr = max_hr_of(s);
    const Rgba accent = a.context->accent_color;
    const float lw = std::fmax(0.006f * h, 1.0f);
    // The zone columns and the line stay put; only the marker and its texts move.
    draw_static_layer(frame, StaticLayer::HeartRateArea, [&](DrawTarget& target) {
        // Comparing i + 1 keeps the unsigned count from wrapping. Each column takes the zone of
        // its left point, so a change of zone shows from the next point on.
        for (std::size_t i = 0; i + 1 < s.points.size(); ++i) {
            const auto& p = s.points[i];
            const auto& q = s.points[i + 1];
            Rgba c = max_hr ? zone_of(p.bpm, *max_hr).colour : accent;
            c.a *= 0.35f * o;
            target.fill(segment_area_path(L + p.x * IW, B, B - p.y * IH, L + q.x * IW, B - q.y * IH), c);
        }
        // Stroked after the columns so that they do not cover it. Nothing in this layer may depend
        // on the progress, since the layer is shared between frames.
        target.stroke(line_path(s, L, IW, T, IH), Stroke{{1, 1, 1, 0.85f * o}, lw, LineCap::Round, LineJoin::Miter});
    });
    if (!(a.progress > 0.0f && a.progress <= 1.0f)) return;
    const auto m = sample_at(s, a.progress);
    // Uses the same plot values as the line, so the marker sits on it: with y = 0 and h = 200, B
    // is 200 and IH is 170, and a height of 0.5 gives my = 115.
    const float mx = L + a.progress * IW, my = B - m.value * IH;
    const Rgba mc = max_hr ? zone_of(m.bpm, *max_hr).colour : accent;
    frame.stroke(Path::line({mx, my}, {mx, B}), Stroke{{1, 1, 1, 0.5f * o}, lw});
    // The coloured disc goes first and the smaller white one over it, which leaves a coloured
    // ring.
    frame.fill(Path::circle({mx, my}, 0.025f * h), {mc.r, mc.g, mc.b, mc.a * 0.6f * o});
    frame.fill(Path::circle({mx, my}, 0.015f * h), {1, 1, 1, o});
    const Font font = plain_font(*a.context);
    if (a.show_bpm) {
        // The top-left readout is larger, 0.1 h against 0.07 h, and hangs from its anchor; the one
        // on the marker stands above it and clears the disc's 0.025 h radius.
        if (a.bpm_position == style::HrGraphBpmPosition::TopLeft)
            frame.fill_text(make_run(bpm_text(a, m.bpm), {L + 0.01f * w, T - 0.004f * h}, {1, 1, 1, o}, 0.1f * h, font,
                                     HAlign::Left, VAlign::Top));
        else
            frame.fill_text(make_run(bpm_text(a, m.bpm), {mx, my - 0.05f * h - 0.0028f * h}, {1, 1, 1, o}, 0.07f * h, font,
                                     HAlign::Center, VAlign::Bottom));
    }
    // Without a known maximum there is no zone to name. The zone is that of the series' rate, even
    // if the readout shows the sample's.
    if (a.show_zone && max_hr) {
        const auto& z = zone_of(m.bpm, *max_hr);
        frame.fill_text(make_run(fmt::format("Z{} {}", z.number, z.name), {x + 0.94f * w, y + 0.0225f * h - 0.0028f * h},
                                 {z.colour.r, z.colour.g, z.colour.b, z.colour.a * 0.85f * o}, 0.07f * h, font, HAlign::Right,
                                 VAlign::Top));
    }
}

}  // namespace modern

namespace gradient {

// The area is built from 20 slices of three depth bands each, so that colour can change along the
// graph and alpha towards the baseline. The part already passed is fainter than the part ahead.
void draw_gradient_fill(DrawTarget& frame, const HrGraphArgs& given) {
    // Grown as the modern graph, by its smallest text: the share of the maximum under the zone.
    HrGraphArgs a = given;
    a.rect = legible_layout(frame, given.rect, 0.85f * 0.07f * given.rect.h, plain_font(*given.context));
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    const auto pal = AccentPalette::from_accent(a.context->gradient_accent_color);
    // Panel and border are painted before the check for a line, so an empty graph keeps its frame.
    if (a.dark_background) {
        frame.fill(Path::rectangle(a.rect), times_alpha(pal.panel, o));
        frame.stroke(Path::rectangle(a.rect), Stroke{times_alpha(pal.border, o), 1.0f});
    }
    const float L = x + 0.02f * w, T = y + 0.12f * h, IW = 0.96f * w, IH = 0.88f * h, B = y + h;
    if (!has_line(a)) return;
    const auto& s = *a.series;
    const auto max_hr = max_hr_of(s);
    const float lw = std::fmax(0.008f * h, 1.0f), thin = std::fmax(0.006f * h, 1.0f);
    const float p = a.progress;
    for (int k = 1; k <= 20; ++k) {
        const float s0 = static_cast<float>(k - 1) / 20.0f, e = static_cast<float>(k) / 20.0f;
        const float mid = clamp_to((s0 + e) / 2.0f, 0.0f, 1.0f);
        Rgba c = lerp_rgb(pal.accent, pal.accent_secondary, mid, 1.0f);
        // With a known maximum the zone at the slice's middle gives 65% of the colour and the
        // accent ramp the other 35%.
        if (max_hr) {
            const Rgba z = zone_of(sample_at(s, mid).bpm, *max_hr).colour;
            c = {0.35f * c.r + 0.65f * z.r, 0.35f * c.g + 0.65f * z.g, 0.35f * c.b + 0.65f * z.b, 1.0f};
        }
        // Passed slices weigh 0.2 and those ahead 0.45. The slice holding the progress goes from
        // one to the other, so nothing jumps at a slice border: for 0.5..0.55 and a progress of
        // 0.525 it is 0.45 - 0.25 * 0.5 = 0.325.
        float weight = 0.0f;
        if (p >= e)
            weight = 0.2f;
        else if (p <= s0)
            weight = 0.45f;
        else
            weight = 0.45f - 0.25f * (p - s0) / (e - s0);
        for (int j = 0; j < 3; ++j) {
            // The bands fade downwards: the factors are 1, about 0.72 and about 0.43.
            const float factor = 1.0f - 0.85f * static_cast<float>(j) / 3.0f;
            c.a = weight * factor * o;
            frame.fill(band_path(s, L, IW, T, IH, B, s0, e, 4, static_cast<float>(j) / 3.0f, static_cast<float>(j + 1) / 3.0f),
                       c);
        }
    }
    // One path serves both strokes: the glow at three times the width, then the line over it.
    const Path line = line_path(s, L, IW, T, IH);
    frame.stroke(line,
                 Stroke{{pal.glow.r, pal.glow.g, pal.glow.b, pal.glow.a * 0.4f * o}, 3.0f * lw, LineCap::Round, LineJoin::Miter});
    frame.stroke(line, Stroke{{pal.text.r, pal.text.g, pal.text.b, pal.text.a * 0.9f * o}, lw, LineCap::Round, LineJoin::Miter});
    if (!(p > 0.0f && p <= 1.0f)) return;
    const auto m = sample_at(s, p);
    const float mx = L + p * IW, my = B - m.value * IH;
    // The marker follows the accent ramp at the progress, not the zone colour.
    const Rgba mc = lerp_rgb(pal.accent, pal.accent_secondary, std::fmin(p, 1.0f), 1.0f);
    // The lower bound of 4 also keeps the step of the loop below positive on a small graph.
    const float dash = std::fmax(0.02f * h, 4.0f);
    // Dash and gap are equally long, and the last dash is cut at the baseline.
    for (float yd = my; yd < B; yd += 2.0f * dash)
        frame.stroke(Path::line({mx, yd}, {mx, std::fmin(yd + dash, B)}), Stroke{times_alpha(pal.text_muted, 0.5f * o), thin});
    // The discs grow from 0.02 h to 0.1 h while their alpha falls from 0.36 to 0. They overlap, so
    // the glow is strongest at the centre.
    for (int i = 1; i <= 5; ++i) {
        const float f = static_cast<float>(i) / 5.0f;
        frame.fill(Path::circle({mx, my}, 0.1f * h * f), {mc.r, mc.g, mc.b, 0.45f * (1.0f - f) * o});
    }
    frame.fill(Path::circle({mx, my}, 0.055f * h), {mc.r, mc.g, mc.b, 0.75f * o});
    frame.fill(Path::circle({mx, my}, 0.03f * h), times_alpha(pal.highlight, o));
    const Font font = plain_font(*a.context);
    // The shadow is drawn first, one pixel right and down. Its alpha is used as given, so callers
    // multiply the opacity in.
    auto with_shadow = [&](TextRun run, float shadow_alpha) {
        TextRun sh = run;
        sh.position = {run.position.x + 1.0f, run.position.y + 1.0f};
        sh.colour = {0, 0, 0, shadow_alpha};
        frame.fill_text(sh);
        frame.fill_text(run);
    };
    if (a.show_bpm) {
        const Rgba tc = times_alpha(pal.text, o);
        if (a.bpm_position == style::HrGraphBpmPosition::TopLeft)
            with_shadow(make_run(bpm_text(a, m.bpm), {L + 0.01f * w, y + 0.018f * h - 0.0044f * h}, tc, 0.11f * h, font,
                                 HAlign::Left, VAlign::Top),
                        0.5f * o);
        else
            with_shadow(make_run(bpm_text(a, m.bpm), {mx, my - 0.08f * h - 0.0032f * h}, tc, 0.08f * h, font, HAlign::Center,
                                 VAlign::Bottom),
                        0.5f * o);
    }
    if (a.show_zone && max_hr) {
        const auto& z = zone_of(m.bpm, *max_hr);
        const PointF anchor{x + 0.97f * w, y + 0.018f * h - 0.0028f * h};
        with_shadow(
            make_run(fmt::format("Z{} {}", z.number, z.name), anchor, {z.colour.r, z.colour.g, z.colour.b, z.colour.a * 0.9f * o},
                     0.07f * h, font, HAlign::Right, VAlign::Top),
            0.4f * o);
        const auto share = round_half_away_i32(share_of(m.bpm, *max_hr));
        // The share stands 1.2 zone text heights below the zone's anchor, and in this look it goes
        // away together with the zone.
        frame.fill_text(make_run(fmt::format("{}% MHR", share), {anchor.x, anchor.y + 1.2f * 0.07f * h},
                                 times_alpha(pal.text_secondary, o), 0.85f * 0.07f * h, font, HAlign::Right, VAlign::Top));
    }
}

}  // namespace gradient

}  // namespace corvanta::compositor::drawing::hr_graph
