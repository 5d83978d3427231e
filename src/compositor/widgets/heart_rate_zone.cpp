#include "compositor/widgets/heart_rate_zone.h"

#include <array>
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

constexpr std::array<Rgba, HEART_RATE_ZONES.size()> kZoneColours = [] {
    std::array<Rgba, HEART_RATE_ZONES.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = HEART_RATE_ZONES[i].colour;
    return out;
}();

}  // namespace

ZoneCard heart_rate_zone_card(std::string value, const HeartRateZoneInfo& zone) {
    return {"HEART RATE", "MAX", svg_icons::icon_svg(svg_icons::Icon::InformationDisc), "bpm", std::string(zone.name),
            std::move(value), percent_text(zone.percent_of_max), zone.zone, kZoneColours};
}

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
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    draw_zone_card_gradient_ring(frame, r, heart_rate_zone_card(fmt::format("{}", bpm), zone), op, ctx,
                                 look.dark_background, look.gradient_accent, look.bold_labels, look.icon_labels);
}

void draw_heart_rate_zone_modern(DrawTarget& frame, const RectF& r, float bpm, const HeartRateZoneInfo& zone, float op,
                                 const ElementStyleContext& ctx, bool dark_background, bool bold, bool icons) {
    draw_zone_card_modern(frame, r, heart_rate_zone_card(fmt::format("{}", round_half_away_i32(bpm)), zone), op, ctx,
                          dark_background, bold, icons);
}

void draw_heart_rate_zone_cyberpunk(DrawTarget& frame, const RectF& r, float bpm, const HeartRateZoneInfo& zone,
                                    float op, bool dark_background, const ElementStyleContext& ctx) {
    draw_cyberpunk_zone_card(frame, r,
                             {zone.zone, zone.color, zone.percent_of_max,
                              fmt::format("{}%", round_half_away_i32(zone.percent_of_max)),
                              fmt::format("{} BPM  {}", round_half_away_i32(bpm), zone.name)},
                             op, dark_background, ctx);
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
