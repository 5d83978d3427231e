#include "compositor/widgets/metric_readout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/led_lamps.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

using layout::OverlayType;
using style::MetricStyle;
namespace vl = speedometer::voxel_luxe;

namespace {

// In the voxel-luxe and retro-pixel looks these kinds are drawn by the GPU readout.
bool drawn_on_gpu(OverlayType kind) {
    switch (kind) {
        case OverlayType::SectionAvgSpeed:
        case OverlayType::SectionAvgGrade:
        case OverlayType::HeartRate:
        case OverlayType::Power:
        case OverlayType::Cadence:
        case OverlayType::Elevation:
        case OverlayType::Gradient: return true;
        default: return false;
    }
}

void take(Rgba& slot, const std::optional<std::string>& text) {
    if (!text) return;
    if (const auto c = minimal_text::parse_hex_color(*text)) slot = *c;
}

void draw_retro_pixel(DrawTarget& frame, const RectF& r, std::string_view line, std::string_view value, float opacity,
                      const std::optional<VoxelLuxeControls>& controls) {
    if (r.w < 1.0f || r.h < 1.0f) return;
    const RetroPixelColors colours = retro_pixel_colors(controls);
    const float room = 0.89f * r.w;
    const float n = static_cast<float>(utf8_scalar_count(value));
    float s = std::max(0.42f * r.h, 14.0f);
    if (n * s > room) s = std::max(room / n, 12.0f);
    const float x = r.x + 0.5f * r.w;
    float value_y = r.y + 0.58f * r.h;
    if (line.empty()) {
        draw_retro_pixel_text(frame, value, {x, value_y}, s, colours.number, colours.side, opacity);
        return;
    }
    const std::string upper = upper_full(line);
    const float m = static_cast<float>(utf8_scalar_count(upper));
    float t = std::max(0.14f * r.h, 8.0f);
    if (m * t > room) t = std::max(room / m, 6.0f);
    float line_y = r.y + 0.16f * r.h;
    // On a small file the line's shadow lay on the value ("NP" on a preset's readout 540 wide): they
    // part until their casings keep a reader's gap.
    const Font font = Font::named("Press Start 2P");
    const auto shadow = [](float size) { return static_cast<float>(round_half_away_i32(std::max(0.1f * size, 2.0f))); };
    const auto ink = [&](const std::string& text, float y, float size) {
        return readable_ink(make_run(text, {x, y}, {}, size, font, HAlign::Center));
    };
    if (const auto l = ink(upper, line_y, t), v = ink(std::string(value), value_y, s); l && v) {
        const auto parting = part_caption_from_value(l->y, l->y + l->h + shadow(t), v->y, v->y + v->h + shadow(s), r.y, r.y + r.h,
                                                     legible_px(2.0f * Casing{}.reach + 2.0f));
        value_y += parting.value_down;
        line_y -= parting.caption_up;
    }
    draw_retro_pixel_text(frame, value, {x, value_y}, s, colours.number, colours.side, opacity);
    draw_retro_pixel_text(frame, upper, {x, line_y}, t, colours.label, colours.side, 0.95f * opacity);
}

}  // namespace

RetroPixelColors retro_pixel_colors(const std::optional<VoxelLuxeControls>& controls) {
    RetroPixelColors c;
    if (!controls) return c;
    take(c.number, controls->number_color);
    take(c.label, controls->label_color);
    take(c.side, controls->side_color);
    return c;
}

void draw_retro_pixel_text(DrawTarget& frame, std::string_view content, PointF centre, float size, Rgba main, Rgba shadow,
                           float opacity) {
    const float d = static_cast<float>(round_half_away_i32(std::max(0.1f * size, 2.0f)));
    const Font font = Font::named("Press Start 2P");
    Rgba sc = shadow;
    sc.a = shadow.a * opacity * 0.85f;
    frame.fill_text(make_run(std::string(content), {centre.x + d, centre.y + d}, sc, size, font, HAlign::Center));
    frame.fill_text(make_run(std::string(content), centre, times_alpha(main, opacity), size, font, HAlign::Center));
}

void draw_metric(DrawTarget& frame, const RectF& rect, OverlayType kind, std::string_view label, std::string_view value,
                 std::string_view unit, Rgba colour, float opacity, float fraction, MetricStyle style,
                 const ElementStyleContext& context, bool dark_background, bool bold_labels, bool icon_labels,
                 const std::optional<VoxelLuxeControls>& controls, const std::optional<PairedReading>& pair) {
    switch (style) {
        case MetricStyle::Modern:
            // The look takes its unit colour from the element's accent, not from the caller's colour.
            draw_metric_modern(frame, rect, label, value, unit, opacity, context.accent_color, context, bold_labels, icon_labels);
            return;
        case MetricStyle::Apex:
        case MetricStyle::Anime:
            draw_metric_modern_fitted(frame, rect, label, value, unit, opacity, context.accent_color, context, bold_labels,
                                      icon_labels);
            return;
        case MetricStyle::GradientRing:
            draw_metric_gradient_ring(frame, rect, label, value, unit, colour, opacity, fraction, context, dark_background,
                                      bold_labels, icon_labels);
            return;
        case MetricStyle::SegmentedLed:
            draw_metric_segmented_led(frame, rect, label, value, unit, colour, opacity, fraction, context, bold_labels,
                                      icon_labels, pair);
            return;
        case MetricStyle::Cyberpunk:
            draw_metric_cyberpunk(frame, rect, label, value, unit, opacity, fraction, context, dark_background, bold_labels,
                                  icon_labels);
            return;
        case MetricStyle::Minimal:
            draw_metric_minimal(frame, rect, kind, label, value, unit, std::nullopt, opacity, context);
            return;
        case MetricStyle::Editorial:
            draw_metric_editorial(frame, rect, kind, label, value, unit, opacity, fraction, context);
            return;
        case MetricStyle::RaceBroadcast:
            draw_metric_race_broadcast(frame, rect, kind, label, value, unit, std::nullopt, opacity, fraction, context, pair);
            return;
        case MetricStyle::VoxelLuxe:
        case MetricStyle::RetroPixel: {
            const auto readout = vl::VoxelLuxeReadout::from_label_and_value(kind, label, value, unit);
            if (drawn_on_gpu(kind) && readout) return;
            const std::string line = readout ? std::string(vl::unit_label_text(readout->unit_label)) : std::string(label);
            if (style == MetricStyle::VoxelLuxe)
                draw_metric_voxel_luxe(frame, rect, line, value, "", opacity, controls);
            else
                draw_retro_pixel(frame, rect, line, value, opacity, controls);
            return;
        }
    }
}

void draw_metric_segmented_led(DrawTarget& frame, const RectF& given, std::string_view label, std::string_view value,
                               std::string_view unit, Rgba accent, float opacity, float level, const ElementStyleContext& context,
                               bool bold_labels, bool icon_labels, const std::optional<PairedReading>& pair) {
    const Rgba text{0.9f, 0.95f, 0.9f, opacity};
    const Font font = bold_labels ? label_font(context, true) : plain_font(context);
    // A label drawn too wide for the card at the size that keeps it legible: the readout grows
    // where it stands until the label fits between its margins.
    // On a narrow file the label keeps its side margins too: grown only to 0.92 of the width, a
    // long one ("ELAPSED") ran past the card's edge.
    const bool narrow = on_narrow_file();
    const float grow = icon_labels || label.empty() ? 1.0f : settled_growth([&](float g) {
        const float width = text_width(label, readable_size(0.15f * g * given.h, font), font);
        const float fits = width / (0.92f * given.w);
        return narrow ? std::fmax(fits, (width + 2.0f * legible_px(5.0f)) / given.w) : fits;
    });
    const RectF grown = grown_within(frame, given, grow);
    const auto card_at = [&](const RectF& r, bool draw) -> float {
        const Font unit_font = plain_font(context);
        const float em = text::cap_height_em(font);
        // Room between a text and the lamps or the card's edge: the lamps' dark casing and a space.
        const float clear = std::fmax(legible_px(4.0f), 0.04f * r.h);
        // The texts' room from the card's sides: a narrow card keeps a clear gap there too.
        const float side = std::fmax(0.04f * r.w, legible_px(5.0f));
        const float label_size = 0.15f * r.h, value_size = 0.2f * r.h;
        const float label_drawn = readable_size(label_size, font), value_drawn = readable_size(value_size, font);
        const float label_half = icon_labels ? 0.1f * r.h : 0.5f * em * label_drawn;
        const float value_half = 0.5f * em * value_drawn;
        // On a narrow file the raised top row stood on the card's top edge, its corners in the
        // label's first and last letters: it keeps the gap it keeps from the lamps.
        const float line_y =
            on_narrow_file() ? std::fmax(r.y + 0.25f * r.h, r.y + clear + std::fmax(label_half, value_half)) : r.y + 0.25f * r.h;
        const auto crowded = [&](std::string_view l, std::string_view v) {
            const float label_right = r.x + side + (icon_labels ? 0.2f * r.h : text_width(l, label_drawn, font));
            const float value_left = r.x + r.w - side - text_width(v, value_drawn, font);
            return value_left - label_right < clear;
        };
        // A small readout draws its texts larger than their share of the height, and its top row may
        // then not hold both: the value takes a row of its own under the label rather than run into
        // it, keeping its right edge. The cells keep to the room the texts leave, and keep the height
        // they have beside a shared row: what the readout cannot spare it grows down by. A pair side
        // by side ("HOME" and "LEFT") stacks both where either must, and reads alike.
        const bool stacked =
            (icon_labels || !label.empty()) && (crowded(label, value) || (pair && crowded(pair->label, pair->value)));
        const float value_y = stacked ? line_y + label_half + clear + value_half : line_y;
        const float text_bottom = stacked ? value_y + value_half : line_y + std::fmax(label_half, value_half);
        const float row_top = std::fmax(r.y + 0.375f * r.h, line_y + std::fmax(label_half, value_half) + clear);
        const float cells_top = std::fmax(r.y + 0.375f * r.h, text_bottom + clear);
        // A unit wider than the card between its sides (a status with its average) sets each of its
        // parts on a line of its own, centred, the last where the one line stands and the lamps
        // ending above the first; a part still too wide is set smaller, never below the least size,
        // and breaks between its words only where that is not enough.
        const float unit_room = r.w - 2.0f * side;
        const auto unit_width = [&](std::string_view t, float size) {
            return text_width(t, readable_size(size, unit_font), unit_font);
        };
        float unit_size = 0.13f * r.h;
        if (!unit.empty() && unit_width(unit, unit_size) > unit_room)
            for (std::size_t at = 0; at < unit.size();) {
                const std::size_t end = std::min(unit.find("  ", at), unit.size());
                if (const float w = unit_width(unit.substr(at, end - at), unit_size); w > unit_room) unit_size *= unit_room / w;
                at = end + 2;
            }
        const float unit_drawn = readable_size(unit_size, unit_font);
        const float unit_half = 0.5f * text::cap_height_em(unit_font) * unit_drawn;
        const std::vector<std::string> unit_lines =
            unit.empty()
                ? std::vector<std::string>{}
                : wrapped_lines(unit, [&](const std::string& t) { return text_width(t, unit_drawn, unit_font) <= unit_room; });
        const float unit_step = 1.2f * unit_drawn;
        const float unit_rise = unit_lines.empty() ? 0.0f : static_cast<float>(unit_lines.size() - 1) * unit_step;
        const std::string last_unit = unit_lines.empty() ? std::string() : unit_lines.back();
        const auto lamps_bottom = [&](float drop) {
            return std::fmin(r.y + 0.725f * r.h + drop,
                             unit.empty() ? r.y + r.h + drop - clear : r.y + 0.85f * r.h + drop - unit_half - clear);
        };
        // The lamps no shorter than a reader tells a lamp by (raised texts squeezed them to 2 px at
        // 9:16): the readout grows down for them too.
        const float least_lamp = legible_px(6.0f);
        const float drop = cells_top - row_top + std::fmax(0.0f, least_lamp - (lamps_bottom(cells_top - row_top) - cells_top));
        // The unit's lines over one give up at most half the lamps' height; the readout grows down by
        // the rest.
        const float one_line_bottom = lamps_bottom(drop);
        const float kept = cells_top + std::fmax(least_lamp, 0.5f * (one_line_bottom - cells_top));
        const float cells_bottom = std::fmax(one_line_bottom - unit_rise, std::fmin(kept, one_line_bottom));
        const float unit_y = r.y + 0.85f * r.h + drop + (cells_bottom - (one_line_bottom - unit_rise));
        // A raised unit keeps on the card too, the descenders of "bpm" and "rpm" with it.
        float unit_bottom = unit_y + unit_half + 0.5f * clear;
        if (!unit.empty() && unit_drawn > unit_size)
            if (const auto l =
                    text::layout_text(make_run(last_unit, {r.x + 0.5f * r.w, unit_y}, {}, unit_drawn, unit_font, HAlign::Center)))
                unit_bottom = std::fmax(unit_bottom, l->baseline + l->descent + 0.5f * clear);
        // On a small upright file (a narrow one, a 720p or 4:5 one) the card's edge, a pixel or two
        // under the descenders, blurs into them: the letters' own ink keeps a whole gap from it.
        if ((on_narrow_file() || on_small_upright_file()) && !unit.empty())
            if (const auto ink =
                    readable_ink(make_run(last_unit, {r.x + 0.5f * r.w, unit_y}, {}, unit_size, unit_font, HAlign::Center)))
                unit_bottom = std::fmax(unit_bottom, ink->y + ink->h + clear);
        const float card_h = unit.empty() ? r.h + drop : std::fmax(r.h + drop, unit_bottom - r.y);
        if (!draw) return r.y + card_h;

        const float radius_box = std::min({0.08f * r.h, 0.5f * r.w, 0.5f * r.h});
        frame.fill(rounded_rect_path(r.x, r.y, r.w, card_h, radius_box), {0.08f, 0.08f, 0.1f, 0.85f * opacity});
        frame.stroke(rounded_rect_path(r.x, r.y, r.w, card_h, radius_box), Stroke({0.3f, 0.3f, 0.32f, 0.6f * opacity}, 1.0f));
        if (icon_labels) {
            svg_icons::fill_icon(frame, svg_icons::icon_for_label(label), r.x + side + 0.1f * r.h, line_y, 0.2f * r.h, text,
                                 opacity, bold_labels);
        } else {
            frame.fill_text(make_run(std::string(label), {r.x + side, line_y}, text, label_size, font, HAlign::Left));
        }
        frame.fill_text(make_run(std::string(value), {r.x + r.w - side, value_y}, text, value_size, font, HAlign::Right));

        const float sw = 0.075f * r.w;
        const float gap = 0.012f * r.w;
        const float sh = std::fmax(cells_bottom - cells_top, 1.0f);
        const float x0 = r.x + (r.w - (9.0f * gap + 10.0f * sw)) / 2.0f;
        const float radius = std::min({0.5f * sw, 3.0f, 0.5f * sh});
        const int lit = std::clamp(ceil_sat_i32(std::ceil(10.0f * level)), 0, 10);
        for (int i = 0; i < 10; ++i) {
            const RectF cell{x0 + static_cast<float>(i) * (sw + gap), cells_top, sw, sh};
            if (i < lit)
                frame.fill(rounded_rect_path(cell.x, cell.y, cell.w, cell.h, radius), times_alpha(accent, opacity));
            else
                draw_unlit_led_lamp(frame, cell, radius, opacity);
        }
        for (std::size_t i = 0; i < unit_lines.size(); ++i)
            frame.fill_text(make_run(unit_lines[i],
                                     {r.x + 0.5f * r.w, unit_y - static_cast<float>(unit_lines.size() - 1 - i) * unit_step},
                                     {0.6f, 0.65f, 0.6f, 0.8f * opacity}, unit_size, unit_font, HAlign::Center));
        return r.y + card_h;
    };
    // A card grown down for its raised texts ran its unit off the frame's bottom edge (on a narrow
    // file), or its plate to the last row (there, and on a 720p square file): it rises until its
    // edge stroke keeps a gap from the frame's edge.
    RectF r = grown;
    {
        const RectF room = layout_room(frame);
        const float edge = 0.5f + legible_px(2.0f);
        if (const float over = card_at(r, false) + edge - (room.y + room.h); over > 0.0f)
            r.y = std::fmax(room.y, r.y - std::ceil(over));
    }
    card_at(r, true);
}

}  // namespace corvanta::compositor::drawing
