#include "compositor/widgets/zone_panels.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/led_lamps.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "compositor/widgets/zone_bars.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

void draw_zone_prompt(DrawTarget& frame, const RectF& r, float op, const ElementStyleContext& context, std::string_view title,
                      std::string_view hint) {
    const auto prompt = [&](DrawTarget& target) {
        const Path panel = rounded_rect_path(r.x, r.y, r.w, r.h, std::fmin(0.12f * r.h, std::fmin(0.5f * r.w, 0.5f * r.h)));
        target.fill(panel, {0, 0, 0, 0.72f * op});
        target.stroke(panel, Stroke({1, 1, 1, 0.08f * op}, 1.0f));
        const float cx = r.x + 0.5f * r.w;
        target.fill_text(make_run(std::string(title), {cx, r.y + 0.38f * r.h}, {1, 1, 1, 0.95f * op}, 0.18f * r.h, default_font(),
                                  HAlign::Center));
        const Rgba accent = context.accent_color;
        target.fill_text(make_run(std::string(hint), {cx, r.y + 0.62f * r.h}, with_alpha(accent, accent.a * op), 0.12f * r.h,
                                  default_font(), HAlign::Center));
    };
    // The same on every frame: kept once and put back, its casing laid in the casing pass.
    if (!draw_static_layer_whole(frame, StaticLayer::Panel, r, prompt)) prompt(frame);
}

namespace {

// Where the cyberpunk card's lines stand, as shares of its height: the zone and its share on one
// line, the detail line under them, the bar under that.
constexpr float kZoneY = 0.25f, kZoneSize = 0.38f, kShareSize = 0.16f, kDetailY = 0.48f, kDetailSize = 0.14f, kBarY = 0.64f;

// How much a card whose detail line is drawn larger than laid out grows: enough for that line to
// stand clear of the zone's capitals above it and its letters' tails clear of the bar. 1 where
// nothing is raised, or the lines keep apart as laid out.
float cyberpunk_card_growth(const RectF& r, const Font& font) {
    return settled_growth([&](float grow) {
        const float h = r.h * grow;
        if (!(readable_size(kDetailSize * h, font) > kDetailSize * h)) return 0.0f;
        const float zone = readable_cap_height(kZoneSize * h, font), share = readable_cap_height(kShareSize * h, font);
        const float detail = readable_cap_height(kDetailSize * h, font);
        // Two pixels clear however their ink falls on the pixel grid.
        constexpr float kGap = 3.5f;
        const float tall = std::fmax((0.5f * (std::fmax(zone, share) + detail) + kGap) / (kDetailY - kZoneY),
                                     (0.75f * detail + kGap) / (kBarY - kDetailY));
        return tall / r.h;
    });
}

}  // namespace

void draw_cyberpunk_zone_card(DrawTarget& frame, const RectF& rect, const CyberpunkZoneCard& card, float op, bool dark_background,
                              const ElementStyleContext& ctx) {
    const Font font = cyberpunk_font(ctx);
    // A card too small for its raised detail line grows where it stands.
    const RectF r = grown_within(frame, rect, cyberpunk_card_growth(rect, font));
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    if (dark_background) frame.fill(rect_path(x, y, w, h), {0, 0, 0, 0.6f * op});
    const float f = std::isnan(card.percent) ? 0.0f : std::clamp(card.percent / 150.0f, 0.0f, 1.0f);
    const GradientPalette& palette = palette_by_id(ctx.palette_id);
    // Zone colours with the default palette; otherwise the palette, transparent black without stops.
    Rgba s{0, 0, 0, 0}, e{0, 0, 0, 0};
    float m = 0.0f;
    if (palette.id == "default") {
        s = {1, 1, 1, 1};
        e = card.zone_colour;
        m = card.zone_colour.a;
    } else if (!palette.stops.empty()) {
        s = palette.color_at(0.05f, 1.0f);
        e = palette.color_at(f, 1.0f);
        m = 1.0f;
    }
    const float x0 = x + 0.03f * w;
    frame.fill_text(make_run(fmt::format("Z{}", card.zone), {x0, y + kZoneY * h}, with_alpha(e, m * op), kZoneSize * h, font,
                             HAlign::Left));
    frame.fill_text(make_run(card.share_text, {x + 0.97f * w, y + kZoneY * h}, {1, 1, 1, 0.85f * op}, kShareSize * h, font,
                             HAlign::Right));
    frame.fill_text(
        make_run(card.detail_text, {x0, y + kDetailY * h}, {1, 1, 1, 0.85f * op}, kDetailSize * h, font, HAlign::Left));

    const float top = y + kBarY * h, b = 0.22f * h;
    const bool finite = std::isfinite(b);
    const float sw = finite ? std::fmax(0.35f * b, 3.0f) : 3.0f;
    const float pitch = sw + (finite ? std::fmax(0.15f * b, 1.5f) : 1.5f);
    const std::int32_t n = std::max(saturating_cast<std::int32_t>(std::floor(0.94f * w / pitch)), 1);
    const std::int32_t k = std::min(n, round_half_away_i32(f * static_cast<float>(n)));
    for (std::int32_t i = 0; i < n; ++i) {
        const RectF seg{x0 + static_cast<float>(i) * pitch, top, sw, b};
        if (i < k) {
            const float t = k < 2 ? 1.0f : static_cast<float>(i) / static_cast<float>(k - 1);
            // The ramp starts opaque enough to carry the dark casing: from 0.15 its first lit
            // segments read as unlit, and faded into the plate over any footage.
            frame.fill(rect_path(seg.x, seg.y, seg.w, seg.h), mix_rgb(s, e, t, (0.6f + 0.4f * t) * op));
        } else if (s.a > 0.0f) {
            // As the readouts' unlit segments: the start colour at 0.15 alone sank into the plate.
            draw_unlit_cyberpunk_segment(frame, seg, op);
        }
    }
}

}  // namespace corvanta::compositor::drawing

namespace corvanta::compositor::drawing {

namespace {

void label(DrawTarget& frame, std::string content, float x, float y, Rgba colour, float size, const Font& font, HAlign h,
           float op, bool shadow) {
    draw_run(frame, make_run(std::move(content), {x, y}, colour, size, font, h), op, shadow);
}

Rgba scaled_alpha(Rgba c, float k) { return with_alpha(c, c.a * k); }

struct CardColours {
    Rgba title, unit, zone_name, value, percent, threshold;
};

// Where a card's texts stand, as shares of its width (the columns' edges) and height (each line's
// middle and size): four labels on the left, the figure and its percentage on the right, the
// threshold label on the zone name's line, the zone bar under them.
struct CardLines {
    float left, right;
    float title_y, title, unit_y, unit, zone_y, zone, name_y, name;
    float value_y, value, percent_y, percent, bar_y;
};
constexpr CardLines kCardLines{0.07f, 0.93f,  0.18f, 0.105f, 0.32f, 0.09f, 0.5f, 0.09f,
                               0.62f, 0.078f, 0.25f, 0.325f, 0.5f,  0.14f, 0.78f};
constexpr CardLines kLedLines{0.05f, 0.95f,  0.16f, 0.1f, 0.3f,  0.085f, 0.48f, 0.085f,
                              0.6f,  0.075f, 0.22f, 0.3f, 0.48f, 0.13f,  0.76f};

float drawn_width(std::string_view content, float size, const Font& font) {
    return readable_width(make_run(std::string(content), {0, 0}, {1, 1, 1, 1}, size, font, HAlign::Left));
}

// The width a card's lines take at height `h`, each label beside the figure of its line `gap` apart.
float lines_width(const ZoneCard& card, const Font& font, const CardLines& l, float h, float gap) {
    const Font figures = default_font();
    const float value = drawn_width(card.value, l.value * h, figures);
    return std::max({drawn_width(card.title, l.title * h, font) + value, drawn_width(card.unit, l.unit * h, font) + value,
                     drawn_width(fmt::format("Zone {}", card.zone), l.zone * h, font) +
                         drawn_width(card.percent, l.percent * h, figures),
                     drawn_width(card.zone_name, l.name * h, font) + drawn_width(card.threshold, l.name * h, font)}) +
           gap;
}

// How much a card too small for its labels at the sizes they are drawn at grows: enough for the
// labels' capitals to stand clear of each other one above another and over the bar, and each label
// beside the figure of its line. 1 when the look's proportions hold them.
float card_growth(const RectF& r, const ZoneCard& card, const Font& font, const CardLines& l) {
    return settled_growth([&](float grow) {
        const float h = r.h * grow;
        const auto cap = [&](float share) { return readable_cap_height(share * h, font); };
        if (!(readable_size(l.name * h, font) > l.name * h) && !(readable_size(l.title * h, font) > l.title * h)) return 0.0f;
        const struct {
            float y, cap;
        } rows[] = {{l.title_y, cap(l.title)}, {l.unit_y, cap(l.unit)}, {l.zone_y, cap(l.zone)}, {l.name_y, cap(l.name)}};
        // Two pixels clear however their ink falls on the pixel grid.
        constexpr float kGap = 3.5f;
        float tall = (0.5f * rows[0].cap + kGap) / rows[0].y;
        for (std::size_t i = 1; i < std::size(rows); ++i)
            tall = std::fmax(tall, (0.5f * (rows[i - 1].cap + rows[i].cap) + kGap) / (rows[i].y - rows[i - 1].y));
        // The name's letters may reach below its capitals, by a quarter of them.
        tall = std::fmax(tall, (0.75f * rows[3].cap + kGap) / (l.bar_y - l.name_y));
        const Font figures = default_font();
        // The figures' column: the value over its percentage over the threshold label.
        const auto figure_cap = [&](float share) { return readable_cap_height(share * h, figures); };
        tall = std::fmax(tall, (0.5f * (figure_cap(l.value) + figure_cap(l.percent)) + kGap) / (l.percent_y - l.value_y));
        tall = std::fmax(tall, (0.5f * (figure_cap(l.percent) + rows[3].cap) + kGap) / (l.name_y - l.percent_y));
        return std::fmax(tall / r.h, lines_width(card, font, l, h, 0.04f * r.w * grow) / ((l.right - l.left) * r.w));
    });
}

// The label column, both figures and the threshold label, placed alike in the modern and gradient looks.
void card_texts(DrawTarget& frame, const RectF& r, const ZoneCard& card, const CardColours& c, float op,
                const ElementStyleContext& ctx, bool bold, bool icons, float value_shadow) {
    const CardLines& l = kCardLines;
    const float x = r.x, y = r.y, w = r.w, h = r.h, lx = x + l.left * w, rx = x + l.right * w;
    const Font font = label_font(ctx, bold);
    if (icons)
        svg_icons::fill_icon(frame, svg_icons::icon_for_label(card.title), lx + 0.065625f * h, y + l.title_y * h, 0.13125f * h,
                             c.title, op, bold);
    else
        label(frame, std::string(card.title), lx, y + l.title_y * h, c.title, l.title * h, font, HAlign::Left, op, bold);
    label(frame, std::string(card.unit), lx, y + l.unit_y * h, c.unit, l.unit * h, font, HAlign::Left, op, bold);
    const Rgba zone_colour = card.colours[card.zone - 1];
    label(frame, fmt::format("Zone {}", card.zone), lx, y + l.zone_y * h, scaled_alpha(zone_colour, op), l.zone * h, font,
          HAlign::Left, op, bold);
    label(frame, card.zone_name, lx, y + l.name_y * h, c.zone_name, l.name * h, font, HAlign::Left, op, bold);
    if (value_shadow > 0.0f)
        frame.fill_text(make_run(card.value, {rx + value_shadow, y + l.value_y * h + value_shadow}, {0, 0, 0, 0.3f * op},
                                 l.value * h, default_font(), HAlign::Right));
    frame.fill_text(make_run(card.value, {rx, y + l.value_y * h}, c.value, l.value * h, default_font(), HAlign::Right));
    frame.fill_text(make_run(card.percent, {rx, y + l.percent_y * h}, c.percent, l.percent * h, default_font(), HAlign::Right));
    if (icons)
        svg_icons::fill_icon(frame, card.threshold_icon, rx - 0.04875f * h, y + l.name_y * h, 0.0975f * h, c.threshold, op, bold);
    else
        label(frame, std::string(card.threshold), rx, y + l.name_y * h, c.threshold, l.name * h, font, HAlign::Right, op, bold);
}

}  // namespace

void draw_zone_card_modern(DrawTarget& frame, const RectF& rect, const ZoneCard& card, float op, const ElementStyleContext& ctx,
                           bool dark_background, bool bold, bool icons) {
    // A card too small for its labels to stay legible and apart grows where it stands.
    const RectF r = grown_within(frame, rect, card_growth(rect, card, label_font(ctx, bold), kCardLines));
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    if (dark_background) {
        const Path panel = rounded_rect_path(x, y, w, h, std::fmin(0.5f * h, std::fmin(0.5f * w, 0.12f * h)));
        frame.fill(panel, {0, 0, 0, 0.72f * op});
        frame.stroke(panel, Stroke({1, 1, 1, 0.08f * op}, 1.0f));
    }
    const Rgba faint{1, 1, 1, 0.55f * op}, accent = scaled_alpha(ctx.accent_color, op);
    card_texts(frame, r, card, {{0.86f, 0.86f, 0.87f, 0.6f * op}, accent, faint, {1, 1, 1, 0.95f * op}, accent, faint}, op, ctx,
               bold, icons, 0.0f);

    const auto n = static_cast<float>(card.colours.size());
    const float lx = x + 0.07f * w, gap = 0.01f * h, by = y + kCardLines.bar_y * h, bh = std::fmax(0.045f * h, legible_px(5.0f));
    const float sw = (0.86f * w - (n - 1.0f) * gap) / n, radius = std::fmin(0.0225f * h, 0.5f * sw);
    for (std::size_t i = 0; i < card.colours.size(); ++i) {
        const Rgba zi = card.colours[i];
        const float sx = lx + static_cast<float>(i) * (sw + gap);
        if (i + 1 == card.zone) {
            frame.fill(rounded_rect_path(sx, by, sw, bh, radius), with_alpha(zi, op));
            const float g = 0.02f * h, gw = sw + 2 * g, gh = bh + 2 * g;
            frame.fill(rounded_rect_path(sx - g, by - g, gw, gh, std::fmin(0.5f * gh, std::fmin(0.0425f * h, 0.5f * gw))),
                       with_alpha(zi, 0.3f * op));
            // Its edge as the unlit bars have theirs: the violet of the top zone alone fell short
            // of the plate laid over snow.
            draw_zone_bar_edge(frame, {sx, by, sw, bh}, zi, op);
        } else {
            draw_unlit_zone_bar(frame, {sx, by, sw, bh}, zi, op);
        }
    }
}

void draw_zone_card_gradient_ring(DrawTarget& frame, const RectF& rect, const ZoneCard& card, float op,
                                  const ElementStyleContext& ctx, bool dark_background, Rgba accent_source, bool bold,
                                  bool icons) {
    RectF r = grown_within(frame, rect, card_growth(rect, card, label_font(ctx, bold), kCardLines));
    // A narrow file has no width to spare between the readouts of its row: grown taller for its
    // raised lines, the card grows only as wide as they need, on its side of the frame.
    if (on_narrow_file() && r.w > rect.w) {
        const float need = lines_width(card, label_font(ctx, bold), kCardLines, r.h, 0.04f * r.w) /
                           (kCardLines.right - kCardLines.left);
        const float w = std::clamp(std::ceil(need), rect.w, r.w);
        const RectF room = layout_room(frame);
        if (rect.x + 0.5f * rect.w > room.x + 0.5f * room.w) r.x += r.w - w;
        r.w = w;
    }
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const AccentPalette p = AccentPalette::from_accent(accent_source);
    const float bw = 0.012f * h;
    if (dark_background) {
        frame.fill(rounded_rect_clamped(x - 0.02f * h, y - 0.02f * h, w + 0.04f * h, h + 0.04f * h, 0.16f * h),
                   scaled_alpha(p.halo, op));
        const Path panel = rounded_rect_clamped(x, y, w, h, 0.14f * h);
        frame.fill(panel, scaled_alpha(p.panel, op));
        frame.stroke(panel, Stroke(scaled_alpha(p.border, op), bw));
    }
    card_texts(
        frame, r, card,
        {scaled_alpha(p.text_muted, op), mix_rgb(p.accent, p.accent_secondary, 0.3f, op), scaled_alpha(p.text_secondary, op),
         scaled_alpha(p.text, op), mix_rgb(p.accent, p.accent_secondary, 0.5f, op), scaled_alpha(p.text_secondary, op)},
        op, ctx, bold, icons, bw);

    const auto n = static_cast<float>(card.colours.size());
    const float D = 0.86f * w, bx = x + 0.07f * w, by = y + kCardLines.bar_y * h, C = 0.05f * h;
    frame.fill(rounded_rect_path(bx, by, D, C, std::fmin(D / 2.0f, C / 2.0f)), scaled_alpha(p.track, op));
    const float sw = (D - (n - 1.0f) * bw) / n, radius = std::fmin(sw / 2.0f, C / 2.0f);
    for (std::size_t i = 0; i < card.colours.size(); ++i) {
        const Rgba zi = card.colours[i];
        const float sx = bx + static_cast<float>(i) * (sw + bw);
        if (i + 1 == card.zone) {
            const float g = 0.025f * h;
            frame.fill(rounded_rect_path(sx - g, by - g, sw + 2 * g, C + 2 * g, std::fmin(C / 2 + g, sw / 2 + g)),
                       mix_rgb(p.glow, zi, 0.5f, 0.35f * op));
            const Rgba tint = mix_rgb(p.accent, p.accent_secondary, std::fmin(static_cast<float>(i) / 6.0f, 1.0f), 1.0f);
            frame.fill(rounded_rect_path(sx, by, sw, C, radius), mix_rgb(zi, tint, 0.4f, op));
            // Its edge as the unlit bars have theirs, so that it reads over the card laid over snow.
            draw_zone_bar_edge(frame, {sx, by, sw, C}, zi, op);
        } else {
            // The zone's colour at 0.12 alone vanished into the card.
            draw_unlit_zone_bar(frame, {sx, by, sw, C}, zi, op);
        }
    }
}

void draw_zone_card_led(DrawTarget& frame, const RectF& rect, const ZoneCard& card, float op, const ElementStyleContext& ctx,
                        bool bold, bool icons) {
    const RectF r = grown_within(frame, rect, card_growth(rect, card, label_font(ctx, bold), kLedLines));
    constexpr Rgba kPanel{0.08f, 0.08f, 0.10f, 1}, kOutline{0.30f, 0.30f, 0.32f, 1}, kLabel{0.60f, 0.65f, 0.60f, 1},
        kUnit{1.0f, 0.78f, 0.30f, 1}, kValue{0.90f, 0.95f, 0.90f, 1};
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const Path panel = rounded_rect_path(x, y, w, h, std::fmin(0.5f * h, std::fmin(0.08f * h, 0.5f * w)));
    frame.fill(panel, with_alpha(kPanel, 0.85f * op));
    frame.stroke(panel, Stroke(with_alpha(kOutline, 0.6f * op), 1.0f));
    const Font font = label_font(ctx, bold);
    const Rgba lc = with_alpha(kLabel, 0.8f * op);
    const Rgba zone_colour = scaled_alpha(card.colours[card.zone - 1], op);
    const CardLines& l = kLedLines;
    const float lx = x + l.left * w, rx = x + l.right * w;
    if (icons)
        svg_icons::fill_icon(frame, svg_icons::icon_for_label(card.title), lx + 0.0625f * h, y + l.title_y * h, 0.125f * h, lc,
                             op, bold);
    else
        label(frame, std::string(card.title), lx, y + l.title_y * h, lc, l.title * h, font, HAlign::Left, op, bold);
    label(frame, std::string(card.unit), lx, y + l.unit_y * h, with_alpha(kUnit, op), l.unit * h, font, HAlign::Left, op, bold);
    label(frame, fmt::format("Zone {}", card.zone), lx, y + l.zone_y * h, zone_colour, l.zone * h, font, HAlign::Left, op, bold);
    label(frame, card.zone_name, lx, y + l.name_y * h, lc, l.name * h, font, HAlign::Left, op, bold);
    frame.fill_text(
        make_run(card.value, {rx, y + l.value_y * h}, with_alpha(kValue, op), l.value * h, default_font(), HAlign::Right));
    frame.fill_text(make_run(card.percent, {rx, y + l.percent_y * h}, zone_colour, l.percent * h, default_font(), HAlign::Right));
    if (icons)
        svg_icons::fill_icon(frame, card.threshold_icon, rx - 0.046875f * h, y + l.name_y * h, 0.09375f * h, lc, op, bold);
    else
        label(frame, std::string(card.threshold), rx, y + l.name_y * h, lc, l.name * h, font, HAlign::Right, op, bold);

    const auto n = static_cast<float>(card.colours.size());
    const float gap = 0.015f * w, lw = (0.9f * w - (n - 1.0f) * gap) / n, ly = y + l.bar_y * h, lh = 0.12f * h;
    const float lamp_r = std::fmin(0.06f * h, std::fmin(4.0f, lw / 2.0f));
    for (std::size_t i = 0; i < card.colours.size(); ++i) {
        const Rgba zi = card.colours[i];
        const float lx_i = lx + static_cast<float>(i) * (gap + lw);
        const std::size_t number = i + 1;
        if (number == card.zone) {
            const float g = 0.02f * h;
            const float gr = std::fmin(0.06f * h + g, std::fmin(std::fmin(0.06f * h, 4.0f) + g, lw / 2.0f + g));
            frame.fill(rounded_rect_path(lx_i - g, ly - g, lw + 2 * g, lh + 2 * g, gr), with_alpha(zi, 0.4f * op));
            frame.fill(rounded_rect_path(lx_i, ly, lw, lh, lamp_r), with_alpha(zi, op));
            // Its edge too: the violet of the top zone fell short of the card laid over snow.
            draw_zone_bar_edge(frame, {lx_i, ly, lw, lh}, zi, op);
        } else if (number < card.zone) {
            // The zones below the rider's keep their colour's edge: at 0.2 alone they sank into the card.
            frame.fill(rounded_rect_path(lx_i, ly, lw, lh, lamp_r), with_alpha(zi, 0.2f * op));
            draw_zone_bar_edge(frame, {lx_i, ly, lw, lh}, zi, op);
        } else {
            draw_unlit_led_lamp(frame, {lx_i, ly, lw, lh}, lamp_r, op);
        }
    }
}

}  // namespace corvanta::compositor::drawing
