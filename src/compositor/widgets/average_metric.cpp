/*
 * Draws an average-speed reading in the chosen metric style. draw_average_metric formats the
 * value, decides whether the delta shows, enlarges the rectangle where the look's smallest text
 * needs it, and packs the result into a Ctx. The private painters then place their parts as shares
 * of that rectangle, so enlarging it scales the whole look. The other styles keep the caller's
 * rectangle and use the shared metric drawing, except race broadcast, which first widens its card
 * for the title. The only state kept between calls is each thread's last answer to that widening.
 */
#include "compositor/widgets/average_metric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/gauge_paths.h"
#include "compositor/widgets/led_lamps.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

using style::MetricStyle;

namespace {

// From 135 degrees over 270 to 405, that is 45, leaving a quarter turn open. Track and value arc
// share both numbers, so full progress ends where the track does.
constexpr float k_ring_start = 3.0f * std::numbers::pi_v<float> / 4.0f;
constexpr float k_ring_sweep = 3.0f * std::numbers::pi_v<float> / 2.0f;

// This widget's own ramp for the "default" cyberpunk palette.
constexpr std::array<ColorStop, 4> k_own_stops{{
    {0.0f, 0.35f, 0.71f, 0.78f},
    {0.4f, 0.47f, 0.78f, 0.63f},
    {0.7f, 0.71f, 0.78f, 0.39f},
    {1.0f, 0.86f, 0.71f, 0.24f},
}};

// What the painters share for one call. It refers to draw_average_metric's arguments and its grown
// rectangle, so it must not outlive that call, and painters must measure from r, not from the
// caller's rectangle.
struct Ctx {
    DrawTarget& frame;
    const RectF& r;
    const AverageMetricReading& m;
    float op;
    const ElementStyleContext& context;
    const AverageMetricOptions& o;
    std::string v;
    bool delta_shown;
};

// Text hangs from its point by its alignment, while the callers move the icon's point inwards by
// half its size. At r.h = 100 the modern look's icon is 33.75 px, its point 16.875 px left of the
// text's.
void short_label(const Ctx& c, PointF at, HAlign h, float size, Rgba colour, Font font, float icon_size, PointF icon_at) {
    if (c.o.icon_labels) {
        svg_icons::fill_icon(c.frame, svg_icons::icon_for_label(c.m.label), icon_at.x, icon_at.y, icon_size, colour, c.op,
                             c.o.bold_labels);
    } else {
        draw_run(c.frame, make_run(std::string(c.m.label), at, colour, size, font, h), c.op, c.o.bold_labels);
    }
}

// Label and unit end at 0.28 of the width and the value starts at 0.35, so the gap stays whatever
// the texts' lengths. The value's run is kept, as its measured ink also places the delta and the
// bar.
void draw_modern(const Ctx& c) {
    const RectF& r = c.r;
    const Font font = label_font(c.context, c.o.bold_labels);
    const Rgba label_colour{0.86f, 0.86f, 0.87f, (c.o.bold_labels ? 0.85f : 0.6f) * c.op};
    const float s = 0.3375f * r.h;
    short_label(c, {r.x + 0.28f * r.w, r.y + 0.35f * r.h}, HAlign::Right, 0.27f * r.h, label_colour, font, s,
                {r.x + 0.28f * r.w - 0.5f * s, r.y + 0.35f * r.h});
    draw_run(c.frame,
             make_run(lower_full(c.m.unit), {r.x + 0.28f * r.w, r.y + 0.65f * r.h}, times_alpha(c.context.accent_color, c.op),
                      0.23f * r.h, font, HAlign::Right),
             c.op, c.o.bold_labels);
    const float vs = 0.67f * r.h;
    const TextRun value = make_run(c.v, {r.x + 0.35f * r.w, r.y + 0.5f * r.h}, {1, 1, 1, c.op}, vs, default_font(), HAlign::Left);
    draw_run(c.frame, value, c.op, c.o.bold_labels);
    if (c.delta_shown) {
        // A first estimate from the character count: at r.h = 100, "36" puts the delta 0.52 * 2 *
        // 67 + 0.12 * 67 = 77.7 px after the value's left edge. The measured ink can only push it
        // further right.
        const float l = static_cast<float>(c.v.size());
        const Rgba colour = c.m.delta > 0 ? Rgba{0.2f, 0.78f, 0.35f, 0.85f * c.op} : Rgba{1.0f, 0.27f, 0.23f, 0.85f * c.op};
        const float ds = 0.18f * r.h;
        float x = r.x + 0.35f * r.w + 0.52f * l * vs + 0.12f * vs;
        // A word's space after the figures as drawn: their estimated width fell short of wide digits
        // ("36"), and on a small file the delta stood on the value's last figure.
        if (const auto ink = readable_ink(value)) x = std::fmax(x, ink->x + ink->w + word_space(ds, default_font()) + 1.0f);
        c.frame.fill_text(
            make_run(format_average_delta(c.m.delta), {x, r.y + 0.35f * r.h}, colour, ds, default_font(), HAlign::Left));
    }
    if (c.o.progress_bar) {
        const float b = std::max(0.035f * r.h, 2.0f);
        // Under the figures' foot, both casings and a clear pixel or two apart: on a small file the
        // figures, drawn larger, reached down onto the bar.
        float y = r.y + 0.82f * r.h;
        if (const auto ink = readable_ink(value)) y = std::fmax(y, ink->y + ink->h + 2.0f * legible_px(1.75f) + 2.0f);
        c.frame.fill(Path::rectangle({r.x + 0.35f * r.w, y, 0.55f * r.w, b}), {1, 1, 1, 0.08f * c.op});
        // A zero, negative or NaN fraction leaves the bare track, and one above 1 stops at its
        // end. At r.w = 200, a fraction of 0.4 fills 44 px of 110.
        if (c.m.fraction > 0.0f) {
            c.frame.fill(Path::rectangle({r.x + 0.35f * r.w, y, std::min(c.m.fraction, 1.0f) * 0.55f * r.w, b}),
                         times_alpha(c.context.accent_color, c.op));
        }
    }
}

void draw_gradient_ring(const Ctx& c) {
    const RectF& r = c.r;
    const PointF centre{r.x + 0.5f * r.w, r.y + 0.5f * r.h};
    // At most 0.18 of the width, so the circle ends by 0.68, clear of the texts from 0.75 on. A
    // 300 x 100 rectangle gives 0.45 * min(120, 100) = 45 px.
    const float radius = 0.45f * std::min(0.4f * r.w, r.h);
    const Font font = label_font(c.context, c.o.bold_labels);
    if (c.o.dark_background) c.frame.fill(Path::circle(centre, radius), {0, 0, 0, 0.6f * c.op});
    c.frame.stroke(ring_track_arc_path(centre, radius, k_ring_start, k_ring_sweep),
                   Stroke({1, 1, 1, 0.15f * c.op}, 0.15f * radius, LineCap::Butt));
    if (c.m.fraction > 0.0f) {
        // Progress sets both the arc's length and its single colour, from the accent near 0 to the
        // secondary accent at 1. Uncapped, a fraction over 1 would overshoot that colour.
        const float t = std::min(c.m.fraction, 1.0f);
        const AccentPalette p = AccentPalette::from_accent(c.context.gradient_accent_color);
        const Rgba colour{p.accent.r + (p.accent_secondary.r - p.accent.r) * t,
                          p.accent.g + (p.accent_secondary.g - p.accent.g) * t,
                          p.accent.b + (p.accent_secondary.b - p.accent.b) * t, c.op};
        c.frame.stroke(ring_value_arc_path(centre, radius, k_ring_start, k_ring_sweep, t),
                       Stroke(colour, 0.15f * radius, LineCap::Round));
    }
    draw_run(c.frame, make_run(c.v, {centre.x, centre.y - 0.05f * radius}, {1, 1, 1, c.op}, 0.6f * radius, font, HAlign::Center),
             c.op, c.o.bold_labels);
    const float la = (c.o.bold_labels ? 0.85f : 0.7f) * c.op;
    const float s = 0.26f * r.h;
    short_label(c, {r.x + 0.75f * r.w, r.y + 0.3f * r.h}, HAlign::Left, 0.22f * r.h, {1, 1, 1, la}, font, s,
                {r.x + 0.75f * r.w + 0.5f * s, r.y + 0.3f * r.h});
    draw_run(c.frame,
             make_run(std::string(c.m.unit), {r.x + 0.75f * r.w, r.y + 0.52f * r.h}, {0.66f, 0.33f, 0.97f, 0.8f * c.op},
                      0.18f * r.h, font, HAlign::Left),
             c.op, c.o.bold_labels);
    if (c.delta_shown) {
        const Rgba colour = c.m.delta > 0 ? Rgba{0.2f, 0.78f, 0.35f, 0.85f * c.op} : Rgba{1.0f, 0.27f, 0.23f, 0.85f * c.op};
        draw_run(c.frame,
                 make_run(format_average_delta(c.m.delta), {r.x + 0.75f * r.w, r.y + 0.72f * r.h}, colour, 0.16f * r.h, font,
                          HAlign::Left),
                 c.op, c.o.bold_labels);
    }
}

void draw_led(const Ctx& c) {
    const RectF& r = c.r;
    const Path panel = rounded_rect_path(r.x, r.y, r.w, r.h, std::min({0.08f * r.h, 0.5f * r.w, 0.5f * r.h}));
    c.frame.fill(panel, {0.08f, 0.08f, 0.1f, 0.85f * c.op});
    c.frame.stroke(panel, Stroke({0.3f, 0.3f, 0.32f, 0.6f * c.op}, 1.0f));
    const Rgba p{0.9f, 0.95f, 0.9f, c.op};
    const Font font = label_font(c.context, c.o.bold_labels);
    const float s = 0.2f * r.h;
    short_label(c, {r.x + 0.04f * r.w, r.y + 0.25f * r.h}, HAlign::Left, 0.15f * r.h, p, font, s,
                {r.x + 0.04f * r.w + 0.5f * s, r.y + 0.25f * r.h});
    draw_run(c.frame, make_run(c.v, {r.x + 0.96f * r.w, r.y + 0.25f * r.h}, p, 0.2f * r.h, font, HAlign::Right), c.op,
             c.o.bold_labels);
    if (c.o.progress_bar) {
        const float g = 0.012f * r.w;
        const float sw = 0.075f * r.w;
        const float sh = 0.35f * r.h;
        const float radius = std::min({0.5f * sw, 3.0f, 0.5f * sh});
        // Ten lamps and nine gaps take 0.75 + 0.108 = 0.858 of the width; half the rest, 0.071, is
        // left at either side.
        const float x0 = r.x + (r.w - (9.0f * g + 10.0f * sw)) / 2.0f;
        // Rounds up, so slight progress already lights a lamp: 0.31 gives 3.1 and lights 4. The
        // clamp holds fractions outside 0 to 1 within the row.
        const int lit = std::clamp(ceil_sat_i32(std::ceil(10.0f * c.m.fraction)), 0, 10);
        for (int i = 0; i < 10; ++i) {
            const RectF cell{x0 + static_cast<float>(i) * (sw + g), r.y + 0.55f * r.h - 0.5f * sh, sw, sh};
            if (i < lit)
                c.frame.fill(rounded_rect_path(cell.x, cell.y, cell.w, cell.h, radius), Rgba{1.0f, 0.62f, 0.11f, c.op});
            else
                draw_unlit_led_lamp(c.frame, cell, radius, c.op);
        }
    }
    const float row = r.y + 0.85f * r.h;
    const Rgba unit_colour{0.6f, 0.65f, 0.6f, 0.8f * c.op};
    const Font plain = plain_font(c.context);
    // Alone the unit is centred; with a delta it ends at 0.4 of the width and the delta starts at
    // 0.44.
    if (!c.delta_shown) {
        c.frame.fill_text(
            make_run(std::string(c.m.unit), {r.x + 0.5f * r.w, row}, unit_colour, 0.13f * r.h, plain, HAlign::Center));
        return;
    }
    c.frame.fill_text(make_run(std::string(c.m.unit), {r.x + 0.4f * r.w, row}, unit_colour, 0.13f * r.h, plain, HAlign::Right));
    const Rgba colour = c.m.delta > 0 ? Rgba{0.39f, 0.86f, 0.51f, c.op} : Rgba{1.0f, 0.35f, 0.3f, c.op};
    c.frame.fill_text(
        make_run(format_average_delta(c.m.delta), {r.x + 0.44f * r.w, row}, colour, 0.13f * r.h, plain, HAlign::Left));
}

void draw_cyberpunk(const Ctx& c) {
    // The negated comparison also stops on a NaN opacity.
    if (!(c.op > 0.0f)) return;
    const RectF& r = c.r;
    // The plate reaches a tenth below the rectangle because the caption sits at 1.01 of its
    // height.
    if (c.o.dark_background) c.frame.fill(Path::rectangle({r.x, r.y, r.w, 1.1f * r.h}), {0, 0, 0, 0.6f * c.op});
    const Font font = cyberpunk_font(c.context);
    const float k = 0.22f * r.h;
    const float sw = std::max(0.35f * k, 3.0f);
    const float pitch = std::max(0.15f * k, 1.5f) + sw;
    // Counts the whole segments in 0.95 of the width, at least one since n divides below. A 300 x
    // 100 rectangle has a pitch of 7.7 + 3.3 = 11 px, and 285 / 11 gives 25.
    const int n = std::max(1, floor_sat_i32(0.95 * r.w / pitch));
    const float bx = r.x + 0.025f * r.w;
    const float by = r.y + 0.05f * r.h;
    if (c.o.progress_bar) {
        const GradientPalette& palette = palette_by_id(c.context.palette_id);
        const std::span<const ColorStop> stops =
            palette.id == "default" ? std::span<const ColorStop>(k_own_stops) : palette.stops;
        // Rounds down, unlike the LED lamps: half of 25 segments lights 12, and the last one needs
        // a full fraction.
        const int lit = std::min(n, std::max(0, floor_sat_i32(static_cast<double>(c.m.fraction) * n)));
        for (int i = lit; i < n; ++i)
            draw_unlit_cyberpunk_segment(c.frame, {bx + static_cast<float>(i) * pitch, by, sw, k}, c.op);
        for (int j = 0; j < lit; ++j) {
            // The colour follows the place in the whole row, not in the lit part, so a segment
            // keeps its colour as progress grows.
            const float t = std::min(static_cast<float>(j) / static_cast<float>(n), 1.0f);
            c.frame.fill(Path::rectangle({bx + static_cast<float>(j) * pitch, by, sw, k}),
                         GradientPalette::color_at(stops, t, c.op));
        }
    }
    const float vs = 0.5f * r.h;
    draw_run(c.frame, make_run(c.v, {bx, r.y + 0.72f * r.h}, {1, 1, 1, c.op}, vs, font, HAlign::Left), c.op, c.o.bold_labels);
    const Rgba grey{0.6f, 0.6f, 0.6f, 0.8f * c.op};
    const float l = static_cast<float>(c.v.size());
    draw_run(c.frame,
             make_run(upper_full(c.m.unit), {bx + 0.52f * l * vs + 0.15f * vs, r.y + 0.72f * r.h}, grey, 0.15f * r.h, font,
                      HAlign::Left),
             c.op, c.o.bold_labels);
    if (c.o.icon_labels) {
        const float s = 0.156f * r.h;
        svg_icons::fill_icon(c.frame, svg_icons::icon_for_label(c.m.label), bx + 0.5f * s, r.y + 1.01f * r.h, s, grey, c.op,
                             c.o.bold_labels);
    } else {
        draw_run(c.frame,
                 make_run(std::string(c.m.label) + " SPEED", {bx, r.y + 1.01f * r.h}, grey, 0.12f * r.h, font, HAlign::Left),
                 c.op, c.o.bold_labels);
    }
    if (c.delta_shown) {
        const Rgba colour = c.m.delta > 0 ? Rgba{0.39f, 0.86f, 0.71f, c.op} : Rgba{1.0f, 0.18f, 0.47f, c.op};
        c.frame.fill_text(make_run(format_average_delta(c.m.delta), {bx + 0.95f * r.w, r.y + 0.72f * r.h}, colour, 0.18f * r.h,
                                   font, HAlign::Right));
    }
}

// How much a race-broadcast card widens for its title, once drawn larger to stay legible, to fit
// whole, never past the frame. Measuring is costly and the answer holds while the card does, so
// each drawing thread keeps its last one.
float broadcast_growth(const DrawTarget& frame, const RectF& rect, std::string_view title) {
    // Everything the answer depends on. The title is copied into a string because the caller's
    // view may be gone by the next call.
    struct Key {
        RectF rect, room;
        std::string title;
        float least_size = 0.0f;  // the size the thread raises the smallest texts to
        bool operator==(const Key&) const = default;
    };
    struct Kept {
        Key key;
        float grow = 1.0f;
    };
    // One entry per thread needs no lock, but two cards drawn in turn on one thread replace each
    // other's answer.
    thread_local std::optional<Kept> kept;
    Key key{rect, layout_room(frame), std::string(title), readable_size(0.0f, Font{})};
    if (kept && kept->key == key) return kept->grow;
    const float most = growth_limit(frame, rect, true);
    float grow = 1.0f;
    // Tests the card as given first, so a title that fits returns 1. Then it widens by 5 % a round
    // up to the limit: with most = 1.08 it tries 1.05 and ends at 1.08, whether or not the title
    // fits there.
    for (RectF card = rect; grow < most && !broadcast_caption_fits(card, title);) {
        grow = std::fmin(grow * 1.05f, most);
        card = grown_within(frame, rect, grow);
        // Only the sideways growth counts; draw_average_metric resets the same fields, so the card
        // measured is the card drawn.
        card.y = rect.y, card.h = rect.h;
    }
    kept = Kept{std::move(key), grow};
    return grow;
}

}  // namespace

std::string format_average_value(bool has_value, double value, bool decimal) {
    if (!has_value) return "--";
    return fixed(value, decimal ? 1 : 0);
}

std::string format_average_delta(double delta) { return (delta > 0 ? "+" : "") + fixed(delta, 1); }

// Carries the number straight across, so it relies on the order of both enums: a value inserted in
// the middle of one would shift the later looks.
MetricStyle metric_style_for_speedometer(style::SpeedometerStyle style) {
    return static_cast<MetricStyle>(static_cast<std::uint8_t>(style));
}

void draw_average_metric(DrawTarget& frame, const RectF& rect, const AverageMetricReading& m, float opacity, MetricStyle style,
                         const ElementStyleContext& context, const AverageMetricOptions& o,
                         const std::optional<VoxelLuxeControls>& controls) {
    const std::string v = format_average_value(m.has_value, m.value, o.decimal);
    // Hides small differences: 0.04 would print as "+0.0". The painters rely on this when they
    // colour by sign alone, with no case for zero. A NaN delta is hidden too.
    const bool delta_shown = o.show_delta && std::fabs(m.delta) > 0.05;
    // The smallest text each own look draws, as a share of the height: a readout too small for it
    // to stay legible grows where it stands, so the raised label, unit and delta keep apart.
    const auto least = [&]() -> std::optional<std::pair<float, Font>> {
        // These shares repeat the smallest text in each painter and must change with it. The
        // modern look's is the delta's 0.18, or without a delta the unit's 0.23.
        switch (style) {
            case MetricStyle::Modern:
            case MetricStyle::Apex:
            case MetricStyle::Anime: return std::pair{(delta_shown ? 0.18f : 0.23f) * rect.h, label_font(context, o.bold_labels)};
            case MetricStyle::GradientRing:
                return std::pair{(delta_shown ? 0.16f : 0.18f) * rect.h, label_font(context, o.bold_labels)};
            case MetricStyle::SegmentedLed: return std::pair{0.13f * rect.h, plain_font(context)};
            case MetricStyle::Cyberpunk: return std::pair{0.12f * rect.h, cyberpunk_font(context)};
            default: return std::nullopt;
        }
    }();
    const RectF grown = least ? legible_layout(frame, rect, least->first, least->second) : rect;
    const Ctx c{frame, grown, m, opacity, context, o, v, delta_shown};
    switch (style) {
        case MetricStyle::Modern:
        case MetricStyle::Apex:
        case MetricStyle::Anime: draw_modern(c); return;
        case MetricStyle::GradientRing: draw_gradient_ring(c); return;
        case MetricStyle::SegmentedLed: draw_led(c); return;
        case MetricStyle::Cyberpunk: draw_cyberpunk(c); return;
        case MetricStyle::Minimal:
            draw_metric_minimal(frame, rect, m.kind, m.title, v, m.unit, std::nullopt, opacity, context);
            return;
        case MetricStyle::Editorial:
            draw_metric(frame, rect, m.kind, m.title, v, m.unit, {1, 1, 1, 1}, opacity, m.fraction, style, context,
                        o.dark_background, o.bold_labels, o.icon_labels, std::nullopt);
            return;
        case MetricStyle::RaceBroadcast: {
            // A card too narrow for its title, once drawn larger to stay legible, widens where it
            // stands, never past the frame, rather than cutting it.
            RectF card = grown_within(frame, rect, broadcast_growth(frame, rect, m.title));
            card.y = rect.y, card.h = rect.h;
            draw_metric(frame, card, m.kind, m.title, v, m.unit, {1, 1, 1, 1}, opacity, m.fraction, style, context,
                        o.dark_background, o.bold_labels, o.icon_labels, std::nullopt);
            return;
        }
        // These looks take the short label, "AVG" for "Avg Speed", and they alone receive the
        // controls.
        case MetricStyle::VoxelLuxe:
        case MetricStyle::RetroPixel:
            // retro_pixel is drawn exactly as voxel_luxe here.
            draw_metric(frame, rect, m.kind, m.label, v, m.unit, {1, 1, 1, 1}, opacity, m.fraction, MetricStyle::VoxelLuxe,
                        context, o.dark_background, o.bold_labels, o.icon_labels, controls);
            return;
    }
}

}  // namespace corvanta::compositor::drawing
