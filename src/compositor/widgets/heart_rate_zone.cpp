#include "compositor/widgets/heart_rate_zone.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "compositor/drawing/shapes.h"
#include "compositor/graphs/hr_graph.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "compositor/widgets/zone_panels.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace {

using style::MetricStyle;
using hr_graph::HEART_RATE_ZONES;

void text(DrawTarget& frame, std::string content, float x, float y, Rgba colour, float size, const Font& font, HAlign h,
          float op, bool shadow) {
    draw_run(frame, make_run(std::move(content), {x, y}, colour, size, font, h), op, shadow);
}

Rgba scaled_alpha(Rgba c, float k) { return with_alpha(c, c.a * k); }

std::string percent_text(float share) { return fmt::format("{}%", round_half_away_i32(share)); }

}  // namespace

HeartRateZoneInfo heart_rate_zone_info(std::uint8_t bpm, std::uint8_t max_hr) {
    const float share = static_cast<float>(bpm) / static_cast<float>(max_hr) * 100.0f;
    const auto& z = HEART_RATE_ZONES[hr_graph::zone_for_share(share)];
    return {z.name, z.colour, share, z.number};
}

void draw_hr_zone_placeholder(DrawTarget& frame, const RectF& r, float op, const ElementStyleContext& context) {
    draw_zone_prompt(frame, r, op, context, "HR Zones", "Set Max HR in Inspector");
}

void draw_heart_rate_zone(DrawTarget& frame, const RectF& rect, std::uint8_t bpm, std::uint8_t max_hr, float opacity,
                          const HeartRateZoneLook& look) {
    if (!visible_opacity(opacity)) return;
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    if (max_hr == 0) {
        // The text looks get their zone header once it exists; the panel serves the others.
        switch (look.style) {
            case MetricStyle::Minimal:
            case MetricStyle::Editorial:
            case MetricStyle::RaceBroadcast:
                return;
            default:
                return draw_hr_zone_placeholder(frame, rect, opacity, ctx);
        }
    }
    const HeartRateZoneInfo zone = heart_rate_zone_info(bpm, max_hr);
    switch (look.style) {
        case MetricStyle::GradientRing:
            return draw_heart_rate_zone_gradient_ring(frame, rect, bpm, zone, opacity, look);
        case MetricStyle::Modern:
        case MetricStyle::Apex:
        case MetricStyle::Anime:
            return draw_heart_rate_zone_modern(frame, rect, static_cast<float>(bpm), zone, opacity, ctx,
                                               look.dark_background, look.bold_labels, look.icon_labels);
        case MetricStyle::Cyberpunk:
            return draw_heart_rate_zone_cyberpunk(frame, rect, static_cast<float>(bpm), zone, opacity,
                                                  look.dark_background, ctx);
        case MetricStyle::SegmentedLed:
            return draw_heart_rate_zone_segmented_led(frame, rect, static_cast<float>(bpm), zone, opacity, ctx,
                                                      look.bold_labels, look.icon_labels);
        default:
            return;
    }
}

void draw_heart_rate_zone_gradient_ring(DrawTarget& frame, const RectF& r, std::uint8_t bpm,
                                        const HeartRateZoneInfo& zone, float op, const HeartRateZoneLook& look) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    const bool bold = look.bold_labels;
    const AccentPalette p = AccentPalette::from_accent(look.gradient_accent);
    const float bw = 0.012f * h;
    if (look.dark_background) {
        frame.fill(rounded_rect_clamped(x - 0.02f * h, y - 0.02f * h, w + 0.04f * h, h + 0.04f * h, 0.16f * h),
                   scaled_alpha(p.halo, op));
        const Path panel = rounded_rect_clamped(x, y, w, h, 0.14f * h);
        frame.fill(panel, scaled_alpha(p.panel, op));
        frame.stroke(panel, Stroke(scaled_alpha(p.border, op), bw));
    }
    const Font font = label_font(ctx, bold);
    const Font value_font = default_font();
    const float lx = x + 0.07f * w, rx = x + 0.93f * w;
    if (look.icon_labels)
        svg_icons::fill_icon(frame, svg_icons::icon_for_label("HEART RATE"), lx + 0.065625f * h, y + 0.18f * h,
                             0.13125f * h, scaled_alpha(p.text_muted, op), op, bold);
    else
        text(frame, "HEART RATE", lx, y + 0.18f * h, scaled_alpha(p.text_muted, op), 0.105f * h, font, HAlign::Left, op,
             bold);
    text(frame, "bpm", lx, y + 0.32f * h, mix_rgb(p.accent, p.accent_secondary, 0.3f, op), 0.09f * h, font,
         HAlign::Left, op, bold);
    text(frame, fmt::format("Zone {}", zone.zone), lx, y + 0.5f * h, scaled_alpha(zone.color, op), 0.09f * h, font,
         HAlign::Left, op, bold);
    text(frame, std::string(zone.name), lx, y + 0.62f * h, scaled_alpha(p.text_secondary, op), 0.078f * h, font,
         HAlign::Left, op, bold);
    const std::string value = fmt::format("{}", bpm);
    frame.fill_text(make_run(value, {rx + bw, y + 0.25f * h + bw}, {0, 0, 0, 0.3f * op}, 0.325f * h, value_font,
                             HAlign::Right));
    frame.fill_text(make_run(value, {rx, y + 0.25f * h}, scaled_alpha(p.text, op), 0.325f * h, value_font, HAlign::Right));
    frame.fill_text(make_run(percent_text(zone.percent_of_max), {rx, y + 0.5f * h},
                             mix_rgb(p.accent, p.accent_secondary, 0.5f, op), 0.14f * h, value_font, HAlign::Right));
    if (look.icon_labels)
        svg_icons::fill_icon(frame, svg_icons::icon_for_label("MAX"), rx - 0.04875f * h, y + 0.62f * h, 0.0975f * h,
                             scaled_alpha(p.text_secondary, op), op, bold);
    else
        text(frame, "MAX", rx, y + 0.62f * h, scaled_alpha(p.text_secondary, op), 0.078f * h, font, HAlign::Right, op,
             bold);

    const float D = 0.86f * w, bx = x + (w - D) / 2.0f, by = y + 0.78f * h, C = 0.05f * h;
    frame.fill(rounded_rect_path(bx, by, D, C, std::fmin(D / 2.0f, C / 2.0f)), scaled_alpha(p.track, op));
    const float sw = (D - 4.0f * bw) / 5.0f, radius = std::fmin(sw / 2.0f, C / 2.0f);
    for (std::size_t i = 0; i < HEART_RATE_ZONES.size(); ++i) {
        const Rgba zi = HEART_RATE_ZONES[i].colour;
        const float sx = bx + static_cast<float>(i) * (sw + bw);
        if (i + 1 == zone.zone) {
            const float g = 0.025f * h;
            frame.fill(rounded_rect_path(sx - g, by - g, sw + 2 * g, C + 2 * g, std::fmin(C / 2 + g, sw / 2 + g)),
                       mix_rgb(p.glow, zi, 0.5f, 0.35f * op));
            const Rgba tint = mix_rgb(p.accent, p.accent_secondary, std::fmin(static_cast<float>(i) / 6.0f, 1.0f), 1.0f);
            frame.fill(rounded_rect_path(sx, by, sw, C, radius), mix_rgb(zi, tint, 0.4f, op));
        } else {
            frame.fill(rounded_rect_path(sx, by, sw, C, radius), with_alpha(zi, 0.12f * op));
        }
    }
}

void draw_heart_rate_zone_segmented_led(DrawTarget& frame, const RectF& r, float bpm, const HeartRateZoneInfo& zone,
                                        float op, const ElementStyleContext& ctx, bool bold, bool icons) {
    constexpr Rgba kPanel{0.08f, 0.08f, 0.10f, 1}, kOutline{0.30f, 0.30f, 0.32f, 1}, kLabel{0.60f, 0.65f, 0.60f, 1},
        kUnit{1.0f, 0.78f, 0.30f, 1}, kValue{0.90f, 0.95f, 0.90f, 1}, kUnlit{0.20f, 0.20f, 0.22f, 1};
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const Path panel = rounded_rect_path(x, y, w, h, std::fmin(0.5f * h, std::fmin(0.08f * h, 0.5f * w)));
    frame.fill(panel, with_alpha(kPanel, 0.85f * op));
    frame.stroke(panel, Stroke(with_alpha(kOutline, 0.6f * op), 1.0f));
    const Font font = label_font(ctx, bold);
    const Rgba lc = with_alpha(kLabel, 0.8f * op);
    const float lx = x + 0.05f * w, rx = x + 0.95f * w;
    if (icons)
        svg_icons::fill_icon(frame, svg_icons::icon_for_label("HEART RATE"), lx + 0.0625f * h, y + 0.16f * h, 0.125f * h,
                             lc, op, bold);
    else
        text(frame, "HEART RATE", lx, y + 0.16f * h, lc, 0.1f * h, font, HAlign::Left, op, bold);
    text(frame, "bpm", lx, y + 0.3f * h, with_alpha(kUnit, op), 0.085f * h, font, HAlign::Left, op, bold);
    text(frame, fmt::format("Zone {}", zone.zone), lx, y + 0.48f * h, scaled_alpha(zone.color, op), 0.085f * h, font,
         HAlign::Left, op, bold);
    text(frame, std::string(zone.name), lx, y + 0.6f * h, lc, 0.075f * h, font, HAlign::Left, op, bold);
    frame.fill_text(make_run(fmt::format("{}", round_half_away_i32(bpm)), {rx, y + 0.22f * h}, with_alpha(kValue, op),
                             0.3f * h, default_font(), HAlign::Right));
    frame.fill_text(make_run(percent_text(zone.percent_of_max), {rx, y + 0.48f * h}, scaled_alpha(zone.color, op),
                             0.13f * h, default_font(), HAlign::Right));
    if (icons)
        svg_icons::fill_icon(frame, svg_icons::icon_svg(svg_icons::Icon::InformationDisc), rx - 0.046875f * h,
                             y + 0.6f * h, 0.09375f * h, lc, op, bold);
    else
        text(frame, "MAX", rx, y + 0.6f * h, lc, 0.075f * h, font, HAlign::Right, op, bold);

    const float gap = 0.015f * w, lw = (0.9f * w - 4.0f * gap) / 5.0f, ly = y + 0.76f * h, lh = 0.12f * h;
    const float lamp_r = std::fmin(0.06f * h, std::fmin(4.0f, lw / 2.0f));
    for (std::size_t i = 0; i < HEART_RATE_ZONES.size(); ++i) {
        const Rgba zi = HEART_RATE_ZONES[i].colour;
        const float lx_i = lx + static_cast<float>(i) * (gap + lw);
        const std::size_t n = i + 1;
        if (n == zone.zone) {
            const float g = 0.02f * h;
            const float gr = std::fmin(0.06f * h + g, std::fmin(std::fmin(0.06f * h, 4.0f) + g, lw / 2.0f + g));
            frame.fill(rounded_rect_path(lx_i - g, ly - g, lw + 2 * g, lh + 2 * g, gr), with_alpha(zi, 0.4f * op));
            frame.fill(rounded_rect_path(lx_i, ly, lw, lh, lamp_r), with_alpha(zi, op));
        } else if (n < zone.zone) {
            frame.fill(rounded_rect_path(lx_i, ly, lw, lh, lamp_r), with_alpha(zi, 0.2f * op));
        } else {
            frame.fill(rounded_rect_path(lx_i, ly, lw, lh, lamp_r), with_alpha(kUnlit, 0.4f * op));
        }
    }
}

}  // namespace corvanta::compositor::drawing
