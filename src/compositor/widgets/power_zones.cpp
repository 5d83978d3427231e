#include "compositor/widgets/power_zones.h"

#include <array>
#include <fmt/format.h>
#include <string>

#include "compositor/widgets/look_support.h"
#include "compositor/widgets/power_zone_table.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/zone_bars.h"
#include "compositor/widgets/zone_panels.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

using style::MetricStyle;
using power_graph::zones::POWER_ZONES;

namespace {

constexpr std::array<Rgba, POWER_ZONES.size()> kZoneColours = [] {
    std::array<Rgba, POWER_ZONES.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = POWER_ZONES[i].colour;
    return out;
}();

}  // namespace

ZoneCard power_zone_card(float watts, const PowerZoneInfo& zone) {
    const std::string_view bolt = svg_icons::icon_for_label("POWER");
    return {"POWER",
            "FTP",
            bolt,
            "watts",
            upper_full(zone.name),
            fmt::format("{}", round_half_away_i32(watts)),
            fmt::format("{}%", round_half_away_i32(zone.percent_of_ftp)),
            zone.zone,
            kZoneColours};
}

PowerZoneInfo power_zone_info(float watts, float ftp) {
    const float share = watts / ftp * 100.0f;
    const auto& z = power_graph::zones::POWER_ZONES[power_graph::zones::zone_for_percent(share)];
    return {z.name, z.colour, share, z.number};
}

void draw_power_zones_missing_ftp(DrawTarget& frame, const RectF& r, float op, const ElementStyleContext& context) {
    draw_zone_prompt(frame, r, op, context, "Power Zones", "Set FTP in Inspector");
}

void draw_power_zones(DrawTarget& frame, const RectF& rect, float watts, float ftp, float opacity, const PowerZonesLook& look) {
    if (!visible_opacity(opacity)) return;
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    // A NaN FTP counts as not set.
    if (!(ftp > 0.0f)) {
        switch (look.style) {
            case MetricStyle::Minimal:
            case MetricStyle::Editorial:
            case MetricStyle::RaceBroadcast:
                return draw_zone_header(frame, rect, layout::OverlayType::PowerZones, "Power", "Set FTP", opacity, ctx);
            default: return draw_power_zones_missing_ftp(frame, rect, opacity, ctx);
        }
    }
    const PowerZoneInfo zone = power_zone_info(watts, ftp);
    switch (look.style) {
        case MetricStyle::Modern:
        case MetricStyle::Apex:
        case MetricStyle::Anime:
            return draw_zone_card_modern(frame, rect, power_zone_card(watts, zone), opacity, ctx, look.dark_background,
                                         look.bold_labels, look.icon_labels);
        case MetricStyle::GradientRing:
            return draw_zone_card_gradient_ring(frame, rect, power_zone_card(watts, zone), opacity, ctx, look.dark_background,
                                                look.gradient_accent, look.bold_labels, look.icon_labels);
        case MetricStyle::SegmentedLed: {
            // This look keeps the table's spelling of the zone name.
            ZoneCard card = power_zone_card(watts, zone);
            card.zone_name = std::string(zone.name);
            return draw_zone_card_led(frame, rect, card, opacity, ctx, look.bold_labels, look.icon_labels);
        }
        case MetricStyle::Cyberpunk:
            return draw_power_zones_cyberpunk(frame, rect, watts, zone, opacity, look.dark_background, ctx);
        case MetricStyle::Minimal:
        case MetricStyle::Editorial:
        case MetricStyle::RaceBroadcast:
        case MetricStyle::VoxelLuxe:
        case MetricStyle::RetroPixel:
            return draw_zone_bars(frame, rect,
                                  {fmt::format("{}", round_half_away_i32(watts)), "Power", "watts", "FTP", zone.name,
                                   kZoneColours, zone.color, zone.percent_of_ftp, layout::OverlayType::PowerZones, zone.zone},
                                  opacity, ctx);
        default: return;
    }
}

void draw_power_zones_cyberpunk(DrawTarget& frame, const RectF& r, float watts, const PowerZoneInfo& zone, float op,
                                bool dark_background, const ElementStyleContext& ctx) {
    draw_cyberpunk_zone_card(
        frame, r,
        {zone.zone, zone.color, zone.percent_of_ftp, fmt::format("{}% FTP", round_half_away_i32(zone.percent_of_ftp)),
         fmt::format("{}W  {}", round_half_away_i32(watts), zone.name)},
        op, dark_background, ctx);
}

}  // namespace corvanta::compositor::drawing
