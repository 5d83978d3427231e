// The modern and cyberpunk looks of the heart-rate zone widget.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "compositor/drawing/shapes.h"
#include "compositor/graphs/hr_graph.h"
#include "compositor/widgets/heart_rate_zone.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "compositor/widgets/zone_panels.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace {

using hr_graph::HEART_RATE_ZONES;

// Puts one anchored run of text on the frame. The modern look passes its bold flag as the shadow
// argument, so bold labels switch both together.
void text(DrawTarget& frame, std::string content, float x, float y, Rgba colour, float size, const Font& font, HAlign h,
          float op, bool shadow) {
    draw_run(frame, make_run(std::move(content), {x, y}, colour, size, font, h), op, shadow);
}

// Scales the colour's own alpha instead of replacing it, so an accent that is already translucent
// stays proportionally so as the widget fades.
Rgba scaled_alpha(Rgba c, float k) { return with_alpha(c, c.a * k); }

}  // namespace

// Lays everything out as fractions of the rectangle: columns and bar widths follow w, text sizes
// and rows follow h. In a 400 by 200 rectangle at the origin the columns sit at x = 28 and 372,
// and the large value is 65 high.
void draw_heart_rate_zone_modern(DrawTarget& frame, const RectF& r, float bpm, const HeartRateZoneInfo& zone, float op,
                                 const ElementStyleContext& ctx, bool dark_background, bool bold, bool icons) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    if (dark_background) {
        // The corner is normally 0.12 h; half the width takes over only when the card is narrower
        // than 0.24 h.
        const Path card = rounded_rect_path(x, y, w, h, std::fmin(0.5f * h, std::fmin(0.5f * w, 0.12f * h)));
        frame.fill(card, {0, 0, 0, 0.72f * op});
        frame.stroke(card, Stroke({1, 1, 1, 0.08f * op}, 1.0f));
    }
    const float lx = x + 0.07f * w, rx = x + 0.93f * w;
    const Rgba label{0.86f, 0.86f, 0.87f, 0.6f * op};
    const Rgba faint{1, 1, 1, 0.55f * op};
    const Font font = label_font(ctx, bold);
    if (icons) {
        // The icon is a quarter larger than the text it replaces, and moving it by half its side
        // lines its left edge up with the labels below.
        const float side = 1.25f * 0.105f * h;
        svg_icons::fill_icon(frame, svg_icons::icon_for_label("HEART RATE"), lx + 0.5f * side, y + 0.18f * h, side,
                             label, op, bold);
    } else {
        text(frame, "HEART RATE", lx, y + 0.18f * h, label, 0.105f * h, font, HAlign::Left, op, bold);
    }
    text(frame, "bpm", lx, y + 0.32f * h, scaled_alpha(ctx.accent_color, op), 0.09f * h, font, HAlign::Left, op, bold);
    text(frame, fmt::format("Zone {}", zone.zone), lx, y + 0.5f * h, scaled_alpha(zone.color, op), 0.09f * h, font,
         HAlign::Left, op, bold);
    text(frame, std::string(zone.name), lx, y + 0.62f * h, faint, 0.078f * h, font, HAlign::Left, op, bold);
    // The value and the percentage use the default font and skip the text helper, so the bold
    // setting does not reach them.
    frame.fill_text(make_run(fmt::format("{}", round_half_away_i32(bpm)), {rx, y + 0.25f * h}, {1, 1, 1, 0.95f * op},
                             0.325f * h, default_font(), HAlign::Right));
    frame.fill_text(make_run(fmt::format("{}%", round_half_away_i32(zone.percent_of_max)), {rx, y + 0.5f * h},
                             scaled_alpha(ctx.accent_color, op), 0.14f * h, default_font(), HAlign::Right));
    if (icons) {
        const float side = 1.25f * 0.078f * h;
        svg_icons::fill_icon(frame, svg_icons::icon_svg(svg_icons::Icon::InformationDisc), rx - 0.5f * side,
                             y + 0.62f * h, side, faint, op, bold);
    } else {
        text(frame, "MAX", rx, y + 0.62f * h, faint, 0.078f * h, font, HAlign::Right, op, bold);
    }

    const float gap = 0.01f * h, by = y + 0.78f * h, bh = 0.045f * h;
    // Five bars and four gaps fill the span between the two columns. At 400 by 200 the gap is 2
    // and a bar 67.2, so the last one ends at 372. The literal 4 and 5 must change with the size
    // of the zone table, which the loop below follows.
    const float sw = (0.86f * w - 4.0f * gap) / 5.0f, radius = std::fmin(0.0225f * h, 0.5f * sw);
    for (std::size_t i = 0; i < HEART_RATE_ZONES.size(); ++i) {
        const Rgba zi = HEART_RATE_ZONES[i].colour;
        const float sx = lx + static_cast<float>(i) * (sw + gap);
        // Zone numbers start at 1, while the index starts at 0.
        if (i + 1 == zone.zone) {
            frame.fill(rounded_rect_path(sx, by, sw, bh, radius), with_alpha(zi, op));
            const float g = 0.02f * h, gw = sw + 2 * g, gh = bh + 2 * g;
            // The halo reaches 0.02 h past the bar on each side, twice the gap, so it touches both
            // neighbours; the next bar is then painted over it. Its radius is the bar's 0.0225 h
            // plus that margin, which keeps the two outlines parallel.
            frame.fill(rounded_rect_path(sx - g, by - g, gw, gh, std::fmin(0.5f * gh, std::fmin(0.0425f * h, 0.5f * gw))),
                       with_alpha(zi, 0.3f * op));
        } else {
            frame.fill(rounded_rect_path(sx, by, sw, bh, radius), with_alpha(zi, 0.15f * op));
        }
    }
}

// Hands over the share twice, exact as a number and rounded as text, so rounding the label does
// not alter the figure the bar is given.
void draw_heart_rate_zone_cyberpunk(DrawTarget& frame, const RectF& r, float bpm, const HeartRateZoneInfo& zone,
                                    float op, bool dark_background, const ElementStyleContext& ctx) {
    draw_cyberpunk_zone_card(frame, r,
                             {zone.zone, zone.color, zone.percent_of_max,
                              fmt::format("{}%", round_half_away_i32(zone.percent_of_max)),
                              fmt::format("{} BPM  {}", round_half_away_i32(bpm), zone.name)},
                             op, dark_background, ctx);
}

}  // namespace corvanta::compositor::drawing
