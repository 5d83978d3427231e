/*
 * Draws the power-zone widget by turning watts and FTP into a zone once and passing that result to
 * the drawing routine of the chosen look. draw_power_zones is the entry point: it rejects
 * invisible opacity, then handles an FTP that is not set, and only then divides by it. Some looks
 * switch to a compact plate when the frame calls for it, while others fill a shared card or bar
 * description. The colours come from the zone table, so the segments, the cards and the zone
 * lookup stay in step.
 */
#include "compositor/widgets/power_zones.h"

#include <array>
#include <fmt/format.h>
#include <string>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/power_zone_table.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "compositor/widgets/zone_bars.h"
#include "compositor/widgets/zone_panels.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

using style::MetricStyle;
using power_graph::zones::POWER_ZONES;

namespace {

// Built at compile time from the table, because the bars and cards take colours alone. The order
// is kept, so zone number n sits at index n - 1, and a longer table lengthens this array with it.
constexpr std::array<Rgba, POWER_ZONES.size()> kZoneColours = [] {
    std::array<Rgba, POWER_ZONES.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = POWER_ZONES[i].colour;
    return out;
}();

// Position and colour are throwaway values here, as only the width is used. Pass the same size and
// font as the run drawn later, or the space reserved will not fit it.
float run_width(const std::string& content, float size, const Font& font) {
    return readable_width(make_run(content, {0, 0}, {1, 1, 1, 1}, size, font, HAlign::Left));
}

}  // namespace

void draw_power_zones_compact(DrawTarget& frame, const RectF& rect, float watts, const PowerZoneInfo& zone, float op,
                              const ElementStyleContext& ctx, bool dark_background) {
    const Font font = label_font(ctx, false), figures = default_font();
    // The figure is held to at least 1.25 times the label, so it stays the larger of the two even
    // when readable_size brings both to similar sizes.
    const float label = readable_size(0.12f * rect.h, font),
                value = std::fmax(readable_size(0.2f * rect.h, figures), 1.25f * label);
    const float label_cap = readable_cap_height(label, font), value_cap = readable_cap_height(value, figures);
    const std::string zone_text = fmt::format("Z{}", zone.zone), value_text = fmt::format("{}", round_half_away_i32(watts));
    // A reader's gap past both casings, as between a card's rows.
    const float pad = std::fmax(0.5f * label_cap, 4.0f), gap = std::fmax(0.5f * label_cap, 3.5f);
    const float bar = std::fmax(0.4f * label_cap, 3.0f);
    const float zone_w = run_width(zone_text, label, font), value_w = run_width(value_text, value, figures);
    const float unit_w = run_width("W", label, font), unit_gap = 2.0f * word_space(label, font) + 1.0f;
    // The plate asks for more than the given width only when the text row needs it. With a pad and
    // gap of 4, a zone text of 14, a value of 24, a unit gap of 5 and a unit of 9, the row needs
    // 68: a 60-wide rect asks for 68, an 80-wide one keeps 80.
    const float w = std::fmax(rect.w, std::ceil(2.0f * pad + zone_w + 2.0f * gap + value_w + unit_gap + unit_w));
    // Height comes from the content, not from rect.h: pads of 4, a value cap of 12, a gap of 4 and
    // a bar of 3.2 make 27.2, rounded up to 28.
    const float h = std::ceil(2.0f * pad + value_cap + gap + bar);
    // Everything below is placed inside the returned rectangle, not the one passed in.
    const RectF r = compact_card_plate(frame, rect, w, h, 0.2f * h, op, dark_background);
    const float line_y = r.y + pad + 0.5f * value_cap;
    frame.fill_text(
        make_run(zone_text, {r.x + pad, line_y}, with_alpha(zone.color, zone.color.a * op), label, font, HAlign::Left));
    // The row is laid out from the right edge: the unit first, then the value ending just before
    // it. Longer figures therefore grow left, into the room counted in the width above.
    const float unit_x = r.x + r.w - pad;
    frame.fill_text(make_run("W", {unit_x, line_y}, {1, 1, 1, 0.55f * op}, label, font, HAlign::Right));
    frame.fill_text(
        make_run(value_text, {unit_x - unit_w - unit_gap, line_y}, {1, 1, 1, 0.95f * op}, value, figures, HAlign::Right));
    const float n = static_cast<float>(kZoneColours.size()), step_gap = 1.0f, bx = r.x + pad, by = r.y + r.h - pad - bar;
    // Seven segments leave six gaps between them, so a plate 68 wide with pads of 4 gives (68 - 8
    // - 6) / 7, about 7.7 each.
    const float sw = (r.w - 2.0f * pad - (n - 1.0f) * step_gap) / n;
    for (std::size_t i = 0; i < kZoneColours.size(); ++i) {
        const RectF seg{bx + static_cast<float>(i) * (sw + step_gap), by, sw, bar};
        // Zone numbers count from 1 and the loop from 0, hence the offset.
        if (i + 1 == zone.zone) {
            frame.fill(rounded_rect_path(seg.x, seg.y, seg.w, seg.h, 0.5f * bar), with_alpha(kZoneColours[i], op));
            draw_zone_bar_edge(frame, seg, kZoneColours[i], op);
        } else {
            draw_unlit_zone_bar(frame, seg, kZoneColours[i], op);
        }
    }
}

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

// Needs an FTP above 0, which draw_power_zones checks before calling. 240 W at 250 gives 96, index
// 3, so zone 4, Threshold. The share is not capped: 500 W at 250 stays 200.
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
    // Declared at function scope because ctx may refer to it until the last drawing call returns.
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    // A NaN FTP counts as not set.
    if (!(ftp > 0.0f)) {
        // These three looks show the prompt as a plain header in their own layout; the others
        // share the prompt card.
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
            // A small square file has no room left above its instruments for the card's four lines.
            if (compact_zone_cards(frame, look.style))
                return draw_power_zones_compact(frame, rect, watts, zone, opacity, ctx, look.dark_background);
            return draw_zone_card_modern(frame, rect, power_zone_card(watts, zone), opacity, ctx, look.dark_background,
                                         look.bold_labels, look.icon_labels);
        case MetricStyle::GradientRing:
            if (compact_zone_cards(frame, look.style))
                return draw_power_zones_compact(frame, rect, watts, zone, opacity, ctx, look.dark_background);
            return draw_zone_card_gradient_ring(frame, rect, power_zone_card(watts, zone), opacity, ctx, look.dark_background,
                                                look.gradient_accent, look.bold_labels, look.icon_labels);
        // Has no compact branch, so the full card is drawn at any frame size.
        case MetricStyle::SegmentedLed: {
            // This look keeps the table's spelling of the zone name.
            ZoneCard card = power_zone_card(watts, zone);
            // Replaces the upper-case name that power_zone_card filled in.
            card.zone_name = std::string(zone.name);
            return draw_zone_card_led(frame, rect, card, opacity, ctx, look.bold_labels, look.icon_labels);
        }
        case MetricStyle::Cyberpunk:
            if (compact_zone_cards(frame, look.style))
                return draw_power_zones_compact(frame, rect, watts, zone, opacity, ctx, look.dark_background);
            return draw_power_zones_cyberpunk(frame, rect, watts, zone, opacity, look.dark_background, ctx);
        // Five looks share one routine, which receives the watts already formatted but the
        // percentage as a number.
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

// The percentage goes in twice, as a number and as rounded text. For 240 W at an FTP of 250 the
// texts are "96% FTP" and "240W  Threshold", with the name spelled as in the table.
void draw_power_zones_cyberpunk(DrawTarget& frame, const RectF& r, float watts, const PowerZoneInfo& zone, float op,
                                bool dark_background, const ElementStyleContext& ctx) {
    draw_cyberpunk_zone_card(
        frame, r,
        {zone.zone, zone.color, zone.percent_of_ftp, fmt::format("{}% FTP", round_half_away_i32(zone.percent_of_ftp)),
         fmt::format("{}W  {}", round_half_away_i32(watts), zone.name)},
        op, dark_background, ctx);
}

}  // namespace corvanta::compositor::drawing
