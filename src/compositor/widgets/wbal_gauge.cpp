/*
 * Draws the W' balance gauge in four looks: a bar, a ring, a row of LED cells and a cyberpunk
 * segment row. draw_wbal_gauge is the entry; it drops invisible draws, settles the context and the
 * rectangle, then hands over to the look of the style. Each look places its parts as fractions of
 * that rectangle and has its own placeholder for a missing reading, worded by whether the gauge is
 * configured. Nothing is kept between calls, and later fills lie over earlier ones, so the order
 * of drawing matters: ground, track, then lit parts.
 */
#include "compositor/widgets/wbal_gauge.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/led_lamps.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/ring_gauges.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace {

using style::MetricStyle;
using telemetry::WbalReading;

// These colours are opaque; each use sets its strength through with_alpha, with the gauge's
// opacity multiplied in.
constexpr Rgba kLedPanel{0.08f, 0.08f, 0.1f, 1.0f};
constexpr Rgba kLedHeader{0.9f, 0.95f, 0.9f, 1.0f};
constexpr Rgba kLedFooter{0.6f, 0.65f, 0.6f, 1.0f};
constexpr Rgba kLabelGrey{0.86f, 0.86f, 0.87f, 1.0f};

// Callers multiply op into the colour's alpha themselves and also pass op on for draw_run. The
// shadow flag follows the bold-labels setting in each call here.
void text(DrawTarget& frame, std::string content, float x, float y, Rgba colour, float size, const Font& font, HAlign h, float op,
          bool shadow) {
    draw_run(frame, make_run(std::move(content), {x, y}, colour, size, font, h), op, shadow);
}

// Stands in for the title text when icon labels are on. It is placed by its centre, so callers
// that replace left-aligned text add half the side to x.
void battery(DrawTarget& frame, float cx, float cy, float side, Rgba colour, float op, bool shadow) {
    svg_icons::fill_icon(frame, svg_icons::icon_for_label("W'BAL"), cx, cy, side, colour, op, shadow);
}

// NaN becomes 0, so a bar or arc sized from it is empty instead of taking NaN into its geometry.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::fmin(std::fmax(v, 0.0f), 1.0f); }

void led_panel(DrawTarget& frame, const RectF& r, float op) {
    // The corner radius is held to half of each side, so a very narrow panel still gets a valid
    // rounded rectangle.
    const Path panel = rounded_rect_path(r.x, r.y, r.w, r.h, std::fmin(0.08f * r.h, std::fmin(0.5f * r.w, 0.5f * r.h)));
    frame.fill(panel, with_alpha(kLedPanel, 0.85f * op));
    frame.stroke(panel, Stroke({0.3f, 0.3f, 0.32f, 0.6f * op}, 1.0f));
}

// The open 270-degree track of the ring look.
void ring_track(DrawTarget& frame, const RectF& r, float op) {
    // Sized by the shorter side and centred, so the ring stays round in an oblong rectangle.
    const float m = std::fmin(r.w, r.h);
    draw_progress_arc(frame, r.x + 0.5f * r.w, r.y + 0.5f * r.h, 0.42f * m, kRingStartOffset, kRingSweep, 0.1f * m,
                      {1, 1, 1, 0.1f * op});
}

// The label sits 0.18 of the shorter side below the centre, under the value. Both the reading and
// the placeholder use it, so the title does not move when a reading arrives.
void ring_label(DrawTarget& frame, const RectF& r, float op, const ElementStyleContext& context, bool bold, bool icons) {
    const float m = std::fmin(r.w, r.h);
    const float cx = r.x + 0.5f * r.w, y = r.y + 0.5f * r.h + 0.18f * m;
    const Rgba colour = with_alpha(kLabelGrey, (bold ? 0.85f : 0.45f) * op);
    if (icons)
        battery(frame, cx, y, 0.1f * m, colour, op, bold);
    else
        text(frame, "W'BAL", cx, y, colour, 0.08f * m, label_font(context, bold), HAlign::Center, op, bold);
}

// At 0.45 the title read 2.9:1 against the gauge's own dark plate.
Rgba modern_label(bool bold, float op) { return with_alpha(kLabelGrey, (bold ? 0.85f : 0.55f) * op); }

}  // namespace

// The fraction is not clamped, so the text can leave the range the bar shows: 0.874 gives "87%",
// 1.2 gives "120%".
std::string wbal_percent(float fraction) { return fmt::format("{}%", round_half_away_i32(100.0f * fraction)); }

// 12345 J gives "12.3". An infinite or NaN balance prints as "0.0"; a negative one keeps its sign,
// so -500 J gives "-0.5".
std::string wbal_kilojoules(float balance_j) {
    const float kj = balance_j / 1000.0f;
    return fmt::format("{:.1f}", std::isfinite(kj) ? kj : 0.0f);
}

// Rounds to whole seconds before splitting, so the seconds part never reads 60: 125.4 gives "~2:05
// to empty". Negative times become "~0:00", and minutes do not roll over into hours, so 3725 gives
// "~62:05".
std::string time_to_empty_text(float seconds) {
    const std::int32_t s = std::max(round_half_away_i32(seconds), 0);
    return fmt::format("~{}:{:02} to empty", s / 60, s % 60);
}

// The bounds are tested in ascending order and each belongs to the band above it: 0.15 is orange,
// 0.3 yellow, 0.6 green. NaN fails every comparison and comes out green.
Rgba wbal_zone_colour(float f) {
    if (f < 0.15f) return {1.0f, 0.25f, 0.25f, 1.0f};
    if (f < 0.3f) return {1.0f, 0.5f, 0.15f, 1.0f};
    if (f < 0.6f) return {0.95f, 0.85f, 0.2f, 1.0f};
    return {0.2f, 0.8f, 0.4f, 1.0f};
}

void draw_wbal_gauge(DrawTarget& frame, const RectF& area, const std::optional<WbalReading>& sample, float opacity,
                     const WbalLook& look) {
    // Tested before anything else, so an invisible gauge costs no layout or drawing.
    if (!visible_opacity(opacity)) return;
    // ctx may refer to this local, so it has to stay alive until the look has returned.
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    // Without a reading the gauge says why under its title; a gauge too small for that message, an
    // eighth of its height, to stay legible grows where it stands instead of running the two
    // together.
    const RectF rect = sample ? area : legible_layout(frame, area, 0.12f * std::fmin(area.w, area.h), default_font());
    // Only the rectangle settled above goes to the looks; passing area would undo the growth made
    // for a message. The styles without a case use the modern look with its own dark plate
    // switched off.
    switch (look.style) {
        case MetricStyle::Modern:
        case MetricStyle::Apex:
        case MetricStyle::Anime:
            draw_wbal_modern(frame, rect, sample, opacity, look.configured, look.dark_background, ctx, look.bold_labels,
                             look.icon_labels);
            return;
        case MetricStyle::GradientRing:
            draw_wbal_gradient_ring(frame, rect, sample, opacity, look.configured, look.dark_background, ctx, look.bold_labels,
                                    look.icon_labels);
            return;
        case MetricStyle::SegmentedLed:
            draw_wbal_segmented_led(frame, rect, sample, opacity, look.configured, ctx, look.bold_labels, look.icon_labels);
            return;
        case MetricStyle::Cyberpunk:
            draw_wbal_cyberpunk(frame, rect, sample, opacity, look.configured, look.dark_background, ctx, look.bold_labels,
                                look.icon_labels);
            return;
        default:
            draw_wbal_modern(frame, rect, sample, opacity, look.configured, false, ctx, look.bold_labels, look.icon_labels);
            return;
    }
}

// configured matters only while the reading is missing, where it chooses between "--" and the
// request to set CP and W'.
void draw_wbal_modern(DrawTarget& frame, const RectF& r, const std::optional<WbalReading>& sample, float op, bool configured,
                      bool dark_background, const ElementStyleContext& context, bool bold, bool icons) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    if (dark_background)
        frame.fill(rounded_rect_path(x, y, w, h, std::fmin(0.12f * h, std::fmin(0.5f * w, 0.5f * h))), {0, 0, 0, 0.72f * op});
    if (!sample) return draw_wbal_message(frame, r, op, configured ? "--" : "Configure CP & W'", context, bold, icons);

    const float f = sample->wbal_fraction;
    const Rgba band = std::isnan(f) ? wbal_zone_colour(1.0f) : wbal_zone_colour(f);
    const Rgba label = modern_label(bold, op);
    const Font font = label_font(context, bold);
    // The icon's side is 0.175 of the height and its centre is moved right by half of that,
    // 0.0875, so its left edge falls where the text would start.
    if (icons)
        battery(frame, x + 0.05f * w + 0.0875f * h, y + 0.22f * h, 0.175f * h, label, op, bold);
    else
        text(frame, "W' BALANCE", x + 0.05f * w, y + 0.22f * h, label, 0.14f * h, font, HAlign::Left, op, bold);
    text(frame, wbal_percent(f), x + 0.95f * w, y + 0.22f * h, {1, 1, 1, 0.95f * op}, 0.28f * h, font, HAlign::Right, op, bold);
    text(frame, wbal_kilojoules(sample->wbal_j) + " kJ remaining", x + 0.05f * w, y + 0.48f * h, {1, 1, 1, 0.55f * op}, 0.15f * h,
         font, HAlign::Left, op, bold);
    const bool depleting = sample->depleting;
    text(frame, depleting ? "DEPLETING" : "RECOVERING", x + 0.95f * w, y + 0.48f * h,
         depleting ? Rgba{1.0f, 0.25f, 0.25f, op} : Rgba{0.2f, 0.6f, 0.95f, op}, 0.11f * h, font, HAlign::Right, op, bold);
    // The radius is half the track's height, giving round ends, or half its width where that is
    // smaller.
    frame.fill(rounded_rect_path(x + 0.05f * w, y + 0.72f * h, 0.9f * w, 0.14f * h, std::fmin(0.07f * h, 0.45f * w)),
               {1, 1, 1, 0.08f * op});
    // The fill is clamped to the track, while the percentage above it is not: at 1.1 the bar is
    // just full.
    const float fw = 0.9f * w * clamp01(f);
    // An empty bar draws nothing. The radius is also capped at half the fill's width: with w 200,
    // h 100 and a fraction of 0.01 the fill is 1.8 wide, so the radius is 0.9 instead of 7.
    if (fw > 0.0f)
        frame.fill(rounded_rect_path(x + 0.05f * w, y + 0.72f * h, fw, 0.14f * h, std::fmin(0.07f * h, 0.5f * fw)),
                   with_alpha(band, op));
}

void draw_wbal_message(DrawTarget& frame, const RectF& r, float op, std::string_view message, const ElementStyleContext& context,
                       bool bold, bool icons) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    // The plate is filled whatever dark_background says, so the message has a dark ground even in
    // styles that ask for none.
    frame.fill(rounded_rect_path(x, y, w, h, std::fmin(0.12f * h, std::fmin(0.5f * w, 0.5f * h))), {0, 0, 0, 0.72f * op});
    const Rgba label = modern_label(bold, op);
    if (icons)
        battery(frame, x + 0.5f * w, y + 0.35f * h, 0.175f * h, label, op, bold);
    else
        text(frame, "W'BAL GAUGE", x + 0.5f * w, y + 0.35f * h, label, 0.14f * h, label_font(context, bold), HAlign::Center, op,
             bold);
    // The text itself selects the colour: "--" is drawn dimmer than a message that asks for
    // settings. Changing that literal in the caller means changing it here too.
    const Rgba colour = message == "--" ? with_alpha(kLabelGrey, 0.45f * op) : Rgba{1, 1, 1, 0.55f * op};
    // Font and size match what draw_wbal_gauge hands to legible_layout, 0.12 in the default font;
    // change them together, or the rectangle is grown for a different text.
    frame.fill_text(
        make_run(std::string(message), {x + 0.5f * w, y + 0.55f * h}, colour, 0.12f * h, default_font(), HAlign::Center));
}

// Here a gauge that is not configured shows its placeholder even if a reading is present. A
// configured one without a reading keeps the full layout with dashes for the numbers.
void draw_wbal_cyberpunk(DrawTarget& frame, const RectF& r, const std::optional<WbalReading>& sample, float op, bool configured,
                         bool dark_background, const ElementStyleContext& context, bool bold, bool icons) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    if (dark_background) frame.fill(rect_path(x, y, w, h), {0, 0, 0, 0.6f * op});
    const Font font = cyberpunk_font(context);
    if (!configured) {
        const Rgba grey{0.6f, 0.6f, 0.6f, 0.8f * op};
        if (icons)
            battery(frame, x + 0.5f * w, y + 0.5f * h, 0.2f * h, grey, op, bold);
        else
            frame.fill_text(make_run("SET CP/W'", {x + 0.5f * w, y + 0.5f * h}, grey, 0.15f * h, font, HAlign::Center));
        return;
    }
    // Without a reading the row shows full, in the top band.
    const float f = sample ? sample->wbal_fraction : 1.0f;
    // The palette colours the unit and the percentage, not the segments. One without stops makes
    // both fully transparent, "default" keeps the grey, and any other takes its colour at 0.55 and
    // draws the percentage at the full opacity.
    const GradientPalette& palette = palette_by_id(context.palette_id);
    Rgba accent{0.6f, 0.6f, 0.6f, 1.0f};
    float unit_alpha = 0.8f * op, percent_alpha = 0.8f * op;
    if (palette.stops.empty()) {
        accent = {0, 0, 0, 1};
        unit_alpha = percent_alpha = 0.0f;
    } else if (palette.id != "default") {
        accent = palette.color_at(0.55f, 1.0f);
        percent_alpha = op;
    }
    const Rgba low{0.753f, 0.251f, 0.188f, 1.0f};
    // The bounds belong to the lower band here, unlike in wbal_zone_colour: exactly 0.6 is amber
    // and exactly 0.3 is red.
    const Rgba band = f > 0.6f ? Rgba{0.502f, 0.659f, 0.502f, 1.0f} : f > 0.3f ? Rgba{0.784f, 0.659f, 0.251f, 1.0f} : low;

    // Segment size follows the height and their number follows the width. With w 200 and h 100 a
    // segment is 22 high and 7.7 wide, the pitch is 11, and 188 / 11 gives 17 segments; a fraction
    // of 0.5 lights round(8.5) = 9. The minimum width and gap keep small gauges from blurring into
    // one block, and at least one segment remains.
    const float sh = 0.22f * h;
    const float sw = std::fmax(0.35f * sh, 3.0f);
    const float pitch = sw + std::fmax(0.15f * sh, 1.5f);
    const std::uint32_t n = std::max<std::uint32_t>(saturating_cast<std::uint32_t>(std::floor(0.94f * w / pitch)), 1u);
    const std::uint32_t lit = saturating_cast<std::uint32_t>(std::round(static_cast<float>(n) * f));
    // The loop ends at n, so a fraction above 1 lights the whole row and no more.
    for (std::uint32_t i = 0; i < n; ++i) {
        const RectF cell{x + 0.03f * w + static_cast<float>(i) * pitch, y + 0.15f * h, sw, sh};
        if (i < lit)
            frame.fill(Path::rectangle(cell), with_alpha(band, op));
        else
            draw_unlit_cyberpunk_segment(frame, cell, op);
    }

    const std::string value = sample ? wbal_kilojoules(sample->wbal_j) : "--";
    frame.fill_text(make_run(value, {x + 0.03f * w, y + 0.62f * h}, {1, 1, 1, op}, 0.38f * h, font, HAlign::Left));
    // The unit's place is estimated from the value's byte length, never measured.
    const float ux = x + 0.03f * w + static_cast<float>(value.size()) * 0.38f * h * 0.52f + 0.057f * h;
    // Icon and text both begin at ux. For "12.3" at a height of 100 that is 4 * 38 * 0.52 + 5.7 =
    // 84.74 past the left margin.
    if (icons)
        battery(frame, ux + 0.078f * h, y + 0.62f * h, 0.156f * h, with_alpha(accent, unit_alpha), op, bold);
    else
        frame.fill_text(make_run("KJ", {ux, y + 0.62f * h}, with_alpha(accent, unit_alpha), 0.12f * h, font, HAlign::Left));
    // At 0.3 or below the percentage turns red at full opacity, overriding the palette, even one
    // that otherwise hides it.
    const Rgba percent_colour = f > 0.3f ? with_alpha(accent, percent_alpha) : with_alpha(low, op);
    frame.fill_text(make_run(sample ? wbal_percent(f) : "--%", {x + 0.97f * w, y + 0.62f * h}, percent_colour, 0.22f * h, font,
                             HAlign::Right));
}

// The panel is drawn for readings and messages alike, as this look takes no dark_background
// setting.
void draw_wbal_segmented_led(DrawTarget& frame, const RectF& r, const std::optional<WbalReading>& sample, float op,
                             bool configured, const ElementStyleContext& context, bool bold, bool icons) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    led_panel(frame, r, op);
    if (!sample) return draw_wbal_led_message(frame, r, op, configured ? "--" : "CONFIG", context, bold, icons);
    const float f = sample->wbal_fraction;
    const Font font = label_font(context, bold);
    const Rgba header = with_alpha(kLedHeader, op);
    if (icons)
        battery(frame, x + 0.04f * w + 0.09375f * h, y + 0.25f * h, 0.1875f * h, header, op, bold);
    else
        text(frame, "W'BAL", x + 0.04f * w, y + 0.25f * h, header, 0.15f * h, font, HAlign::Left, op, bold);
    text(frame, wbal_percent(f), x + 0.96f * w, y + 0.25f * h, header, 0.2f * h, font, HAlign::Right, op, bold);

    // Ten cells and nine gaps take 0.75 + 0.108 = 0.858 of the width, the figure that centres the
    // row; change the three numbers together.
    const float cw = 0.075f * w, g = 0.012f * w;
    const float left = x + (w - 0.858f * w) / 2.0f;
    // Rounding up keeps a cell lit while any balance is left: 0.01 lights one, 0.41 lights five,
    // and 0 lights none. The cap holds the count at ten for a fraction above 1.
    const float lit = std::fmin(std::ceil(10.0f * f), 10.0f);
    const std::uint32_t n = saturating_cast<std::uint32_t>(lit);
    const Rgba zone = with_alpha(wbal_zone_colour(f), op);
    // Half the cell's height, half its width or 3, whichever is smallest, so large cells keep
    // tight corners.
    const float radius = std::fmin(0.175f * h, std::fmin(0.5f * cw, 3.0f));
    for (std::uint32_t i = 0; i < 10; ++i) {
        const RectF cell{left + static_cast<float>(i) * (cw + g), y + 0.375f * h, cw, 0.35f * h};
        if (i < n)
            frame.fill(rounded_rect_path(cell.x, cell.y, cell.w, cell.h, radius), zone);
        else
            draw_unlit_led_lamp(frame, cell, radius, op);
    }

    const Rgba footer = with_alpha(kLedFooter, 0.8f * op);
    text(frame, wbal_kilojoules(sample->wbal_j) + " kJ", x + 0.04f * w, y + 0.82f * h, footer, 0.13f * h, font, HAlign::Left, op,
         bold);
    // The estimate is optional, and this test is what makes the dereference below valid. It is
    // shown only while the balance is depleting.
    const bool emptying = sample->time_to_empty_s && sample->depleting;
    text(frame, emptying ? time_to_empty_text(*sample->time_to_empty_s) : "Recovering", x + 0.96f * w, y + 0.82f * h, footer,
         0.13f * h, font, HAlign::Right, op, bold);
}

void draw_wbal_led_message(DrawTarget& frame, const RectF& r, float op, std::string_view message,
                           const ElementStyleContext& context, bool bold, bool icons) {
    // Paints its own panel, so it can be called alone; from draw_wbal_segmented_led it lies over
    // the panel already drawn there.
    led_panel(frame, r, op);
    const Rgba header = with_alpha(kLedHeader, op);
    const float cx = r.x + 0.5f * r.w;
    if (icons)
        battery(frame, cx, r.y + 0.4f * r.h, 0.1875f * r.h, header, op, bold);
    else
        text(frame, "W'BAL", cx, r.y + 0.4f * r.h, header, 0.15f * r.h, label_font(context, bold), HAlign::Center, op, bold);
    frame.fill_text(make_run(std::string(message), {cx, r.y + 0.6f * r.h}, with_alpha(kLedFooter, 0.8f * op), 0.12f * r.h,
                             default_font(), HAlign::Center));
}

// Everything is measured from the shorter side, and the backing is a disc, so the corners of the
// rectangle stay clear.
void draw_wbal_gradient_ring(DrawTarget& frame, const RectF& r, const std::optional<WbalReading>& sample, float op,
                             bool configured, bool dark_background, const ElementStyleContext& context, bool bold, bool icons) {
    const float m = std::fmin(r.w, r.h);
    const float cx = r.x + 0.5f * r.w, cy = r.y + 0.5f * r.h;
    const AccentPalette p = AccentPalette::from_accent(context.gradient_accent_color);
    if (dark_background) frame.fill(Path::circle({cx, cy}, 0.5f * m), {0, 0, 0, 0.6f * op});
    ring_track(frame, r, op);
    // The placeholder lays its own track over this one, as the fallback has always looked.
    if (!sample) return draw_wbal_placeholder(frame, r, op, configured ? "--" : "CP/W'", context, bold, icons);

    // The clamped value drives the arc and its colour, while the text uses the raw fraction: 1.1
    // shows a full ring with "110%".
    const float t = clamp01(sample->wbal_fraction);
    const float sweep = kRingSweep * t;
    // A sweep this close to zero is left out, so an empty balance shows the bare track. The same t
    // moves the colour from the secondary accent's mix partner, p.accent, at 0 to
    // p.accent_secondary at 1.
    if (sweep > 0.01f)
        draw_progress_arc(frame, cx, cy, 0.42f * m, kRingStartOffset, sweep, 0.1f * m,
                          mix_rgb(p.accent, p.accent_secondary, t, op));
    const std::string value = wbal_percent(sample->wbal_fraction);
    text(frame, value, cx, cy - 0.022f * m, {1, 1, 1, 0.95f * op}, 0.187f * m, default_font(), HAlign::Center, op, bold);
    ring_label(frame, r, op, context, bold, icons);
}

// Keeps the track and label of the normal ring and puts the message at the centre, where the
// percentage would be, sized by the shorter side.
void draw_wbal_placeholder(DrawTarget& frame, const RectF& r, float op, std::string_view message,
                           const ElementStyleContext& context, bool bold, bool icons) {
    const float m = std::fmin(r.w, r.h);
    ring_track(frame, r, op);
    frame.fill_text(make_run(std::string(message), {r.x + 0.5f * r.w, r.y + 0.5f * r.h}, with_alpha(kLabelGrey, 0.45f * op),
                             0.12f * m, default_font(), HAlign::Center));
    ring_label(frame, r, op, context, bold, icons);
}

}  // namespace corvanta::compositor::drawing
