/*
 * Draws the heart-rate zone widget by working out the zone once and handing it to the drawing
 * routine for the selected style. draw_heart_rate_zone is the entry point: it settles opacity,
 * style context and a missing maximum before anything divides by that maximum. The card-based
 * looks share heart_rate_zone_card, so their wording and zone colours stay the same, while the
 * other looks build their own short field lists.
 */
#include "compositor/widgets/heart_rate_zone.h"

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "compositor/drawing/shapes.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/widgets/heart_rate_zone_table.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "compositor/widgets/zone_bars.h"
#include "compositor/widgets/zone_panels.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace {

using style::MetricStyle;
using hr_graph::HEART_RATE_ZONES;

std::string percent_text(float share) { return fmt::format("{}%", round_half_away_i32(share)); }

// Built at compile time from the shared table, so the bar colours cannot drift from the zone
// colours. Entry i belongs to zone number i + 1, and the array outlives every card that receives
// it.
constexpr std::array<Rgba, HEART_RATE_ZONES.size()> kZoneColours = [] {
    std::array<Rgba, HEART_RATE_ZONES.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = HEART_RATE_ZONES[i].colour;
    return out;
}();

}  // namespace

// The list is positional, so its order has to follow ZoneCard: the zone name comes before the
// value text, and the percentage after it.
ZoneCard heart_rate_zone_card(std::string value, const HeartRateZoneInfo& zone) {
    return {"HEART RATE",
            "MAX",
            svg_icons::icon_svg(svg_icons::Icon::InformationDisc),
            "bpm",
            std::string(zone.name),
            std::move(value),
            percent_text(zone.percent_of_max),
            zone.zone,
            kZoneColours};
}

// 150 of 190 gives 78.9 %, index 2, Tempo. The share is not capped, so 200 of 180 gives 111.1 % in
// zone 5. A maximum of 0 would give infinity or NaN, which pass every bound and also end in zone
// 5, so callers must rule it out first.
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
    // The fallback is a named local because ctx may refer to it until the last draw call returns.
    // Both branches are lvalues of the same type, so a supplied context is bound without a copy.
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    // Has to come before heart_rate_zone_info, which divides by max_hr.
    if (max_hr == 0) {
        switch (look.style) {
            case MetricStyle::Minimal:
            case MetricStyle::Editorial:
            case MetricStyle::RaceBroadcast:
                return draw_zone_header(frame, rect, layout::OverlayType::HeartRateZone, "HR", "Set Max HR", opacity, ctx);
            // A style that has no look in the switch below still gets this prompt.
            default: return draw_hr_zone_placeholder(frame, rect, opacity, ctx);
        }
    }
    // A bpm of 0 is not treated specially: its share is 0, so it shows as "0" in zone 1.
    const HeartRateZoneInfo zone = heart_rate_zone_info(bpm, max_hr);
    switch (look.style) {
        case MetricStyle::GradientRing: return draw_heart_rate_zone_gradient_ring(frame, rect, bpm, zone, opacity, look);
        case MetricStyle::Modern:
        case MetricStyle::Apex:
        case MetricStyle::Anime:
            // These looks take bpm as a float and round it for display, which leaves the whole
            // number passed here unchanged.
            return draw_heart_rate_zone_modern(frame, rect, static_cast<float>(bpm), zone, opacity, ctx, look.dark_background,
                                               look.bold_labels, look.icon_labels);
        case MetricStyle::Cyberpunk:
            return draw_heart_rate_zone_cyberpunk(frame, rect, static_cast<float>(bpm), zone, opacity, look.dark_background, ctx);
        case MetricStyle::SegmentedLed:
            return draw_heart_rate_zone_segmented_led(frame, rect, static_cast<float>(bpm), zone, opacity, ctx, look.bold_labels,
                                                      look.icon_labels);
        case MetricStyle::Minimal:
        case MetricStyle::Editorial:
        case MetricStyle::RaceBroadcast:
        case MetricStyle::VoxelLuxe:
        case MetricStyle::RetroPixel:
            // The call is identical for all five styles and does not pass the style on. The
            // formatted bpm is a temporary that lives until the call returns.
            return draw_zone_bars(frame, rect,
                                  {fmt::format("{}", bpm), "HR", "bpm", "MAX", zone.name, kZoneColours, zone.color,
                                   zone.percent_of_max, layout::OverlayType::HeartRateZone, zone.zone},
                                  opacity, ctx);
        // Any other style draws nothing once a maximum is set.
        default: return;
    }
}

// Takes the whole look because it needs the gradient accent, and resolves the context again so
// that it also works when called directly with a null one.
void draw_heart_rate_zone_gradient_ring(DrawTarget& frame, const RectF& r, std::uint8_t bpm, const HeartRateZoneInfo& zone,
                                        float op, const HeartRateZoneLook& look) {
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    ZoneCard card = heart_rate_zone_card(fmt::format("{}", bpm), zone);
    card.threshold_icon = svg_icons::icon_for_label("MAX");  // the other looks use the information badge
    draw_zone_card_gradient_ring(frame, r, card, op, ctx, look.dark_background, look.gradient_accent, look.bold_labels,
                                 look.icon_labels);
}

void draw_heart_rate_zone_modern(DrawTarget& frame, const RectF& r, float bpm, const HeartRateZoneInfo& zone, float op,
                                 const ElementStyleContext& ctx, bool dark_background, bool bold, bool icons) {
    draw_zone_card_modern(frame, r, heart_rate_zone_card(fmt::format("{}", round_half_away_i32(bpm)), zone), op, ctx,
                          dark_background, bold, icons);
}

// The two texts carry rounded numbers, for example "79%" and "150 BPM  Tempo" for 150 of 190.
void draw_heart_rate_zone_cyberpunk(DrawTarget& frame, const RectF& r, float bpm, const HeartRateZoneInfo& zone, float op,
                                    bool dark_background, const ElementStyleContext& ctx) {
    draw_cyberpunk_zone_card(
        frame, r,
        {zone.zone, zone.color, zone.percent_of_max, fmt::format("{}%", round_half_away_i32(zone.percent_of_max)),
         fmt::format("{} BPM  {}", round_half_away_i32(bpm), zone.name)},
        op, dark_background, ctx);
}

// Has no background parameter, so the look's dark_background has no effect on this style.
void draw_heart_rate_zone_segmented_led(DrawTarget& frame, const RectF& r, float bpm, const HeartRateZoneInfo& zone, float op,
                                        const ElementStyleContext& ctx, bool bold, bool icons) {
    draw_zone_card_led(frame, r, heart_rate_zone_card(fmt::format("{}", round_half_away_i32(bpm)), zone), op, ctx, bold, icons);
}

}  // namespace corvanta::compositor::drawing
