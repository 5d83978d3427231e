#include "compositor/widgets/time_in_zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/led_lamps.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/power_zone_table.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "compositor/widgets/zone_bars.h"
#include "compositor/widgets/zone_formats.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

namespace {

using power_graph::zones::POWER_ZONES;
using style::MetricStyle;
using telemetry::ZoneReading;

constexpr Rgba kLabelGrey{0.86f, 0.86f, 0.87f, 0.6f};
// Light and opaque enough to read on a dark card over snow and to carry the casing over bare snow;
// the zone's colour is the fill's to carry.
constexpr Rgba kTrackEdge{1.0f, 1.0f, 1.0f, 0.6f};

Rgba scaled(Rgba c, float op) { return with_alpha(c, c.a * op); }

void put(DrawTarget& frame, std::string content, float x, float y, Rgba colour, float size, const Font& font, HAlign h) {
    frame.fill_text(make_run(std::move(content), {x, y}, colour, size, font, h));
}

// Where the title line and the seven rows stand. At the look's proportions: title at 0.065 h, rows
// from 0.14 h every 0.12 h; a card small enough to draw its texts larger spaces the lines by the
// inks they are drawn with, a reader's gap apart past both casings, within the card.
struct Lines {
    float title_y, first, pitch;
    [[nodiscard]] float row_y(std::size_t i) const { return first + static_cast<float>(i) * pitch; }
};

// How far a line's inks reach above and below its centre: the title's words and total, a row's
// zone, name (a descender's depth), time and share, as drawn.
struct LineInks {
    float title_top = 0.0f, title_bottom = 0.0f, row_top = 0.0f, row_bottom = 0.0f;
};

LineInks line_inks(float h, const Font& font) {
    LineInks out;
    const auto reach = [&](float& top, float& bottom, const char* text, float size) {
        if (const auto ink = readable_ink(make_run(text, {0.0f, 0.0f}, {1, 1, 1, 1}, size * h, font, HAlign::Left))) {
            top = std::fmin(top, ink->y);
            bottom = std::fmax(bottom, ink->y + ink->h);
        }
    };
    reach(out.title_top, out.title_bottom, "TIME IN ZONES", 0.038f);
    reach(out.title_top, out.title_bottom, "0:00:00", 0.05f);
    reach(out.row_top, out.row_bottom, "Z7", 0.055f);
    reach(out.row_top, out.row_bottom, "Tempo", 0.038f);
    reach(out.row_top, out.row_bottom, "0:00", 0.052f);
    reach(out.row_top, out.row_bottom, "100%", 0.042f);
    return out;
}

// Between two lines' inks: both casings, a reader's gap and a smoothed pixel.
float line_gap(float h) { return std::fmax(std::fmax(2.0f, 0.012f * h), legible_px(2.0f * Casing{}.reach + 4.0f) + 1.0f); }

Lines lines_of(const RectF& r, const Font& font) {
    const float h = r.h;
    const Lines kept{r.y + 0.065f * h, r.y + 0.14f * h, 0.12f * h};
    const float title = readable_size(0.05f * h, font), row = readable_size(0.055f * h, font);
    if (!(row > 0.055f * h) && !(title > 0.05f * h)) return kept;
    const LineInks ink = line_inks(h, font);
    const float gap = line_gap(h), pad = 0.03f * h, tall = ink.row_bottom - ink.row_top;
    Lines l;
    l.title_y = r.y + std::fmax(0.065f * h, pad - ink.title_top);
    l.first = std::fmax(kept.first, l.title_y + ink.title_bottom + gap - ink.row_top);
    l.pitch = std::fmax(kept.pitch, tall + gap);
    const float room = r.y + h - pad - ink.row_bottom - l.first;
    if (6.0f * l.pitch > room) l.pitch = std::fmax(room / 6.0f, tall);
    return l;
}

// Where a row's columns go. At the look's proportions: zone at 0.04 w, name at 0.11 w, bar from
// 0.28 w for 0.44 w, time ending at 0.85 w, share at 0.96 w. A card small enough to draw its
// texts larger, to stay legible, lets the name, the bar and the time give way to the texts beside
// them.
struct Columns {
    float dot_x, zone_x, name_x, bar_x, bar_w, time_x;
    float share_x;  // where the shares end
};

// The least length of a zone's bar at 1080 lines: a tenth of the ride's time is still some pixels on it.
constexpr float kLeastBar = 64.0f;

// The current zone's dot, its glow (at most 0.03 h) inside the card a step from its edge, and the
// zone labels a step right of the dot (0.012 h): at the look's proportions a card about as tall as
// it is wide would set the dot on its edge.
float dot_x_of(const RectF& r) { return r.x + std::fmax(0.04f * r.w - 0.03f * r.h, 0.03f * r.h + legible_px(4.0f)); }

float zone_x_of(const RectF& r) { return std::fmax(r.x + 0.04f * r.w, dot_x_of(r) + 0.012f * r.h + legible_px(5.0f)); }

float drawn_width(const std::string& content, float size, const Font& font) {
    return readable_width(make_run(content, {0, 0}, {1, 1, 1, 1}, size, font, HAlign::Left));
}

// `bar_clear`: the least room between the names and the bars (a casing round the bars takes some).
Columns row_columns(const RectF& r, const ZoneReading& s, const Font& font, float zone_size, float name_size, float time_size,
                    float share_size, float bar_clear = 0.0f, bool reader_gaps = true) {
    const float x = r.x, w = r.w, h = r.h, gap = 0.015f * w;
    // The names keep a space after the widest zone label.
    float zone_w = 0.0f;
    for (std::size_t i = 0; i < POWER_ZONES.size(); ++i)
        zone_w = std::fmax(zone_w, drawn_width(fmt::format("Z{}", i + 1), zone_size * h, font));
    // With `reader_gaps`, past both casings, so that a zone's label and its name never run
    // together ("Z3Tempo").
    const float space = std::fmax(std::fmax(gap, 0.3f * readable_size(zone_size * h, font)),
                                  reader_gaps ? legible_px(2.0f * Casing{}.reach + 2.0f) + 1.0f : 0.0f);
    const float dot_x = dot_x_of(r), zone_x = zone_x_of(r);
    const float name_x = std::fmax(x + 0.11f * w, zone_x + zone_w + space);
    const Columns kept{dot_x, zone_x, name_x, x + 0.28f * w, 0.44f * w, x + 0.85f * w, x + 0.96f * w};
    if (!(readable_size(name_size * h, font) > name_size * h)) return kept;
    float name_w = 0.0f, time_w = 0.0f, share_w = 0.0f;
    for (std::size_t i = 0; i < POWER_ZONES.size(); ++i) {
        name_w = std::fmax(name_w, drawn_width(std::string(POWER_ZONES[i].name), name_size * h, font));
        time_w = std::fmax(time_w, drawn_width(format_duration_hms(s.zone_seconds[i]), time_size * h, font));
        share_w = std::fmax(share_w, drawn_width(zone_share_text(s.zone_seconds[i], s.total_seconds), share_size * h, font));
    }
    Columns c;
    c.dot_x = dot_x;
    c.zone_x = zone_x;
    c.name_x = name_x;
    // The time keeps a clear step before the share, its outline and the share's apart.
    c.time_x = std::fmin(x + 0.85f * w, x + 0.96f * w - share_w - std::fmax(gap, legible_px(6.0f)));
    // The share stands further right, into the card's margin, as far as a reader's gap past both
    // casings needs: a ten-hour "10:08:20" beside "100%" stood with its casing 3 px from the share's.
    // The time, the bars and the card keep their places.
    c.share_x = std::fmax(x + 0.96f * w, c.time_x + share_w + legible_px(2.0f * Casing{}.reach + 4.0f));
    c.bar_x = std::fmax(x + 0.28f * w, c.name_x + name_w + std::fmax(gap, bar_clear));
    // The current zone's bar glows past its end: twice the gap keeps it off the time.
    c.bar_w = std::fmax(std::fmin(0.44f * w, c.time_x - time_w - 2.0f * gap - c.bar_x), 0.02f * w);
    return c;
}

// The room between the names and the bars: both texts' and marks' casings, a reader's gap between
// them and a smoothed pixel each.
float name_bar_clear() { return legible_px(2.0f * Casing{}.reach + 4.0f) + 2.0f; }

// A card whose texts leave its bars too short to read a share on widens where it stands, its
// height and so its texts kept: at 9:16 and 1:1 the names, times and shares took all but a few
// pixels of each row. Each pixel it widens by lengthens the bars by nearly one.
RectF widened_for_bars(const DrawTarget& frame, const RectF& r, const ZoneReading& s, const Font& font, float bar_clear,
                       bool reader_gaps) {
    const float least = legible_px(kLeastBar), most = growth_limit(frame, r, true);
    RectF out = r;
    for (int step = 0; step < 4; ++step) {
        const float short_by = least - row_columns(out, s, font, 0.055f, 0.038f, 0.052f, 0.042f, bar_clear, reader_gaps).bar_w;
        if (!(short_by > 0.25f) || !(most > 1.0f)) break;
        const float grow = std::fmin((out.w + 1.1f * short_by) / r.w, most);
        const RectF g = grown_within(frame, r, grow);
        out = {g.x, r.y, g.w, r.h};
        if (!(grow < most)) break;
    }
    return out;
}

// The colours one look gives the rows; the geometry is shared. With `edged`, each track stands in
// a light edge that carries the dark casing: a faint track alone vanished over grey and snow, so a
// zone with no time looked missing.
struct RowLook {
    Rgba name, time, share, track;
    float track_h, glow_grow, glow_alpha;
    bool edged = false;
};

// Whether a copy of a text moved by `offset` stands apart from its letters in the file's pixels
// (the preview showing the file at another scale keeps the file's choice).
bool ghost_apart(float offset) {
    const auto file = file_frame_lines();
    const float px = file && file->scale > 0.0f ? file->scale : 1.0f;
    return offset / px >= 1.5f;
}

void draw_rows(DrawTarget& frame, const RectF& r, const ZoneReading& s, float op, const Font& font, const RowLook& look,
               const AccentPalette* palette) {
    const float h = r.h;
    const Columns col = row_columns(r, s, font, 0.055f, 0.038f, 0.052f, 0.042f, name_bar_clear());
    const Lines lines = lines_of(r, font);
    const float bar_x = col.bar_x, bar_w = col.bar_w;
    for (std::size_t i = 0; i < POWER_ZONES.size(); ++i) {
        const Rgba c = POWER_ZONES[i].colour;
        const float yn = lines.row_y(i);
        const bool current = i + 1 == s.current_zone;
        const std::string label = fmt::format("Z{}", i + 1);
        Rgba fill = c;
        if (palette) {
            const Rgba g = mix_rgb(palette->accent, palette->accent_secondary, std::fmin(1.0f, static_cast<float>(i) / 6.0f), 1);
            fill = mix_rgb(c, g, 0.35f, 1);
            if (current) {
                const PointF m{col.dot_x, yn};
                frame.fill(Path::circle(m, 0.03f * h), mix_rgb(palette->glow, c, 0.5f, 0.35f * op));
                frame.fill(Path::circle(m, 0.012f * h), mix_rgb(c, g, 0.3f, op));
                // Its ghost stands a step right and down; under a pixel and a half of the file away
                // it lies on the letters' own edge and dims them (a purple Z7 read 2.77:1 on a
                // 720x1280 file), so there the label stands alone.
                if (ghost_apart(0.01f * h))
                    put(frame, label, col.zone_x + 0.01f * h, yn + 0.01f * h, with_alpha(c, 0.25f * op), 0.055f * h, font,
                        HAlign::Left);
            }
        } else if (current) {
            const PointF m{col.dot_x, yn};
            frame.fill(Path::circle(m, 0.024f * h), with_alpha(c, 0.3f * op));
            frame.fill(Path::circle(m, 0.012f * h), with_alpha(c, op));
        }
        put(frame, label, col.zone_x, yn, with_alpha(c, op), 0.055f * h, font, HAlign::Left);
        put(frame, std::string(POWER_ZONES[i].name), col.name_x, yn, look.name, 0.038f * h, font, HAlign::Left);
        // An edged track is tall enough for its edge to stand round its dim middle.
        const float th = look.edged ? std::fmax(look.track_h * h, legible_px(5.0f)) : look.track_h * h, top = yn - 0.5f * th;
        frame.fill(rounded_rect_path(bar_x, top, bar_w, th, std::fmin(0.5f * th, 0.5f * bar_w)), look.track);
        if (look.edged) draw_zone_bar_edge(frame, {bar_x, top, bar_w, th}, kTrackEdge, op);
        const float f = zone_bar_fraction(s, i);
        if (f > 0.0f) {
            // A nearly empty zone still gets a fill as wide as the track is high.
            const float fw = std::fmax(th, f * bar_w);
            if (current) {
                const float g = look.glow_grow * h;
                frame.fill(
                    rounded_rect_path(bar_x - g, top - g, fw + 2 * g, th + 2 * g, std::fmin(0.5f * th + g, 0.5f * (fw + 2 * g))),
                    with_alpha(fill, look.glow_alpha * op));
            }
            frame.fill(rounded_rect_path(bar_x, top, fw, th, std::fmin(0.5f * th, 0.5f * fw)), with_alpha(fill, op));
            // Its rim a tint lighter, so that the darker zones' fill stands out from a dark card over snow.
            if (look.edged) draw_zone_bar_edge(frame, {bar_x, top, fw, th}, fill, op);
        }
        put(frame, format_duration_hms(s.zone_seconds[i]), col.time_x, yn, look.time, 0.052f * h, font, HAlign::Right);
        put(frame, zone_share_text(s.zone_seconds[i], s.total_seconds), col.share_x, yn, look.share, 0.042f * h, font,
            HAlign::Right);
    }
}

// How much a card too small for its rows at the sizes they are drawn at grows: enough for the
// title and seven rows one above another, and for each row's zone, name, a short bar, time and
// share side by side. 1 when the look's proportions hold them.
float rows_growth(const RectF& r, const ZoneReading& s, const Font& font) {
    return settled_growth([&](float grow) {
        const float h = r.h * grow;
        const float title = readable_size(0.05f * h, font), row = readable_size(0.055f * h, font);
        if (!(row > 0.055f * h) && !(title > 0.05f * h) && !(readable_size(0.038f * h, font) > 0.038f * h)) return 0.0f;
        // Pads of 0.03 h above and below and gaps of 0.012 h between the lines, and the lines' inks
        // a reader's gap apart.
        const LineInks ink = line_inks(h, font);
        const float tall =
            std::fmax((title + 7.0f * row) / (1.0f - 0.06f - 0.084f),
                      (ink.title_bottom - ink.title_top + 7.0f * (ink.row_bottom - ink.row_top + line_gap(h))) / (1.0f - 0.06f));
        float name_w = 0.0f, time_w = 0.0f, share_w = 0.0f;
        for (std::size_t i = 0; i < POWER_ZONES.size(); ++i) {
            name_w = std::fmax(name_w, drawn_width(std::string(POWER_ZONES[i].name), 0.038f * h, font));
            time_w = std::fmax(time_w, drawn_width(format_duration_hms(s.zone_seconds[i]), 0.052f * h, font));
            share_w = std::fmax(share_w, drawn_width(zone_share_text(s.zone_seconds[i], s.total_seconds), 0.042f * h, font));
        }
        // Margins of 0.04 w, five gaps of 0.015 w (two before the time) and a bar of 0.08 w; the
        // room the dot takes past the left margin and the step before the share past its gap.
        const RectF grown{0.0f, 0.0f, r.w * grow, h};
        const float dot_room = std::fmax(0.0f, zone_x_of(grown) - 0.04f * grown.w);
        const float share_step = std::fmax(0.0f, legible_px(6.0f) - 0.015f * grown.w);
        const float texts = drawn_width("Z7", 0.055f * h, font) + name_w + time_w + share_w + dot_room + share_step;
        const float heading =
            drawn_width("TIME IN ZONES", 0.038f * h, font) + drawn_width(format_duration_hms(s), 0.05f * h, font);
        const float wide = std::fmax(texts / (1.0f - 0.08f - 0.075f - 0.08f), heading / (1.0f - 0.08f - 0.015f));
        return std::fmax(tall / r.h, wide / r.w);
    });
}

// The widest zone label of the cyberpunk rows, as drawn.
float cyberpunk_label_width(float size, const Font& font) {
    float label = 0.0f;
    for (int i = 1; i <= 7; ++i) label = std::fmax(label, drawn_width(fmt::format("Z{}", i), size, font));
    return label;
}

// The cyberpunk card grown where it stands, its height and width each as far as its rows need:
// grown alike, a card tall enough for its rows stood wider than its labels and bars need and ran
// into its neighbours.
RectF cyberpunk_grown(const DrawTarget& frame, const RectF& r, const Font& font) {
    const float size = 0.85f * 0.072f * r.h;
    if (!(readable_size(size, font) > size)) return r;
    // Rows a reader's gap apart past both casings (which keep 1.25 px on a small frame) and a
    // smoothed pixel each.
    const float gap = 2.0f * std::fmax(legible_px(Casing{}.reach), 1.25f) + legible_px(4.0f) + 2.0f;
    const float tall = std::fmax(1.0f, (readable_cap_height(size, font) + gap) / 0.1f / r.h);
    // The bars start a word's space after the labels, as drawn on the taller card, keeping at
    // least a third of the card.
    const float grown_size = size * tall;
    const float for_labels =
        (cyberpunk_label_width(grown_size, font) + word_space(grown_size, font)) / (0.71f - 0.03f - 0.34f) / r.w;
    // The current zone's share, as wide as "100%", stands past the bars' end (0.71 w at most) and
    // short of the plate's side, 3 px at 1080 lines from each: narrower, it ran off the plate.
    const float for_share = (drawn_width("100%", 0.09f * r.h * tall, font) + 2.0f * legible_px(3.0f)) / (1.0f - 0.71f) / r.w;
    const float wide = std::max({1.0f, for_labels, for_share});
    const RectF by_height = grown_within(frame, r, tall), by_width = grown_within(frame, r, wide);
    return {by_width.x, by_height.y, by_width.w, by_height.h};
}

}  // namespace

float zone_bar_fraction(const ZoneReading& s, std::size_t i) {
    float busiest = 0.0f;
    for (const float v : s.zone_seconds) busiest = std::fmax(busiest, v);
    if (!(busiest > 0.0f)) return 0.0f;
    const float f = std::fmin(s.zone_seconds[i] / busiest, 1.0f);
    return std::isnan(f) ? 0.0f : f;
}

void draw_time_in_zones_placeholder(DrawTarget& frame, const RectF& r, float op, std::string_view message, Rgba message_colour,
                                    const ElementStyleContext& ctx) {
    const auto card = [&](DrawTarget& target) {
        const Path panel = rounded_rect_path(r.x, r.y, r.w, r.h, std::fmin(0.035f * r.h, std::fmin(0.5f * r.w, 0.5f * r.h)));
        target.fill(panel, {0, 0, 0, 0.72f * op});
        target.stroke(panel, Stroke({1, 1, 1, 0.08f * op}, 1.0f));
        const Font font = plain_font(ctx);
        const float cx = r.x + 0.5f * r.w;
        put(target, "Time in Zones", cx, r.y + 0.42f * r.h, {1, 1, 1, 0.95f * op}, 0.075f * r.h, font, HAlign::Center);
        put(target, std::string(message), cx, r.y + 0.58f * r.h,
            message == "--" ? scaled(kLabelGrey, op) : scaled(message_colour, op), 0.05f * r.h, font, HAlign::Center);
    };
    // The same on every frame while its message is: kept once and put back, its casing laid in the
    // casing pass.
    if (!draw_static_layer_whole(frame, StaticLayer::Panel, r, card)) card(frame);
}

void draw_time_in_zones_modern(DrawTarget& frame, const RectF& r, const ZoneReading& s, float op, bool dark_background,
                               const ElementStyleContext& ctx) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    if (dark_background) {
        const Path card = rounded_rect_path(x, y, w, h, std::fmin(0.035f * h, std::fmin(0.5f * w, 0.5f * h)));
        frame.fill(card, {0, 0, 0, 0.72f * op});
        frame.stroke(card, Stroke({1, 1, 1, 0.08f * op}, 1.0f));
    }
    const Font font = plain_font(ctx);
    const float title_y = lines_of(r, font).title_y;
    put(frame, "TIME IN ZONES", x + 0.04f * w, title_y, scaled(kLabelGrey, op), 0.038f * h, font, HAlign::Left);
    put(frame, format_duration_hms(s), x + 0.96f * w, title_y, {1, 1, 1, 0.55f * op}, 0.05f * h, font, HAlign::Right);
    draw_rows(frame, r, s, op, font,
              {scaled(kLabelGrey, op),
               {1, 1, 1, 0.95f * op},
               {1, 1, 1, 0.55f * op},
               {1, 1, 1, 0.08f * op},
               0.028f,
               0.006f,
               0.35f,
               true},
              nullptr);
}

void draw_time_in_zones_gradient_ring(DrawTarget& frame, const RectF& r, const ZoneReading& s, float op, bool dark_background,
                                      const ElementStyleContext& ctx) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const AccentPalette p = AccentPalette::from_accent(ctx.gradient_accent_color);
    if (dark_background) {
        frame.fill(rounded_rect_clamped(x - 0.015f * h, y - 0.015f * h, w + 0.03f * h, h + 0.03f * h, 0.06f * h),
                   scaled(p.halo, op));
        const Path card = rounded_rect_clamped(x, y, w, h, 0.045f * h);
        frame.fill(card, scaled(p.panel, op));
        frame.stroke(card, Stroke(scaled(p.border, op), 0.004f * h));
    }
    const Font font = plain_font(ctx);
    const float title_y = lines_of(r, font).title_y;
    put(frame, "TIME IN ZONES", x + 0.04f * w, title_y, scaled(p.text_muted, op), 0.038f * h, font, HAlign::Left);
    const std::string total = format_duration_hms(s);
    const float d = 0.008f * h;
    put(frame, total, x + 0.96f * w + d, title_y + d, {0, 0, 0, 0.25f * op}, 0.05f * h, font, HAlign::Right);
    put(frame, total, x + 0.96f * w, title_y, mix_rgb(p.accent, p.accent_secondary, 0.3f, op), 0.05f * h, font, HAlign::Right);
    draw_rows(frame, r, s, op, font,
              {scaled(p.text_muted, op), scaled(p.text, op), scaled(p.text_secondary, op), scaled(p.track, op), 0.032f, 0.008f,
               0.4f, true},
              &p);
}

void draw_led_glow_text(DrawTarget& frame, std::string_view text, float x, float y, Rgba colour, float size, float op,
                        HAlign align, float bleed, const Font& font) {
    if (bleed > 0.0f) {
        put(frame, std::string(text), x, y + 1.2f, with_alpha(colour, 0.1f * bleed * op), size, font, align);
        put(frame, std::string(text), x, y + 0.6f, with_alpha(colour, 0.2f * bleed * op), size, font, align);
    }
    put(frame, std::string(text), x, y, scaled(colour, op), size, font, align);
}

void draw_time_in_zones_segmented_led(DrawTarget& frame, const RectF& r, const ZoneReading& s, float op,
                                      const ElementStyleContext& ctx) {
    constexpr Rgba kTitle{0.8f, 0.67f, 0.27f, 0.85f}, kTotal{1.0f, 0.78f, 0.2f, 1}, kName{0.6f, 0.65f, 0.6f, 0.8f},
        kTime{0.9f, 0.95f, 0.9f, 1};
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const Path panel = rounded_rect_path(x, y, w, h, std::fmin(0.08f * h, std::fmin(0.5f * w, 0.5f * h)));
    frame.fill(panel, {0.08f, 0.08f, 0.1f, 0.85f * op});
    frame.stroke(panel, Stroke({0.3f, 0.3f, 0.32f, 0.6f * op}, std::fmax(0.003f * h, 1.0f)));
    const Font font = plain_font(ctx);
    const Lines lines = lines_of(r, font);
    put(frame, "TIME IN ZONES", x + 0.04f * w, lines.title_y, scaled(kTitle, op), 0.038f * h, font, HAlign::Left);
    draw_led_glow_text(frame, format_duration_hms(s), x + 0.96f * w, lines.title_y, kTotal, 0.05f * h, op, HAlign::Right, 0.5f,
                       font);
    // The lamps' edges and casing keep clear of the names.
    const Columns col = row_columns(r, s, font, 0.055f, 0.038f, 0.052f, 0.042f, name_bar_clear(), false);
    // The lamps at least 6 px tall at 1080 lines: a shorter unlit lamp is too small for its edge
    // and fills solid, reading as lit.
    const float L = col.bar_x, S = col.bar_w, gap = 0.015f * S, sw = (S - 9.0f * gap) / 10.0f,
                sh = std::fmax(0.03f * h, legible_px(6.0f));
    const float corner = std::fmin(0.015f * h, 3.0f);
    for (std::size_t i = 0; i < POWER_ZONES.size(); ++i) {
        const Rgba c = POWER_ZONES[i].colour;
        const float yn = lines.row_y(i);
        const bool current = i + 1 == s.current_zone;
        const std::string label = fmt::format("Z{}", i + 1);
        if (current) {
            const PointF m{col.dot_x, yn};
            frame.fill(Path::circle(m, 0.03f * h), with_alpha(c, 0.3f * op));
            frame.fill(Path::circle(m, 0.012f * h), with_alpha(c, op));
            draw_led_glow_text(frame, label, col.zone_x, yn, c, 0.055f * h, op, HAlign::Left, 0.6f, font);
        } else {
            put(frame, label, col.zone_x, yn, with_alpha(c, op), 0.055f * h, font, HAlign::Left);
        }
        put(frame, std::string(POWER_ZONES[i].name), col.name_x, yn, scaled(kName, op), 0.038f * h, font, HAlign::Left);
        const float level = 10.0f * std::clamp(zone_bar_fraction(s, i), 0.0f, 1.0f);
        const float top = yn - 0.5f * sh;
        // A lit lamp a quarter of the way to white: the top zone's violet sank into its glow on the
        // panel over snow.
        const auto lift = [](float v) { return v + 0.25f * (1.0f - v); };
        const Rgba lamp{lift(c.r), lift(c.g), lift(c.b), op};
        // Lamps too narrow to tell apart (a narrow panel at 9:16) are drawn as one bar.
        if (sw < legible_px(4.0f)) {
            draw_unlit_led_lamp(frame, {L, top, S, sh}, std::fmin(corner, 0.5f * sh), op);
            if (level > 0.0f)
                frame.fill(left_rounded_bar_path(L, top, 0.1f * level * S, sh, std::fmin(corner, 0.05f * level * S)), lamp);
        }
        for (int k = 0; k < 10 && !(sw < legible_px(4.0f)); ++k) {
            const float sx = L + static_cast<float>(k) * (sw + gap);
            const float lit = std::clamp(level - static_cast<float>(k), 0.0f, 1.0f);
            if (current && lit > 0.0f) {
                const float g = 0.006f * h;
                frame.fill(rounded_rect_path(sx - g, top - g, sw + 2 * g, sh + 2 * g,
                                             std::fmin(0.5f * (sh + 2 * g), std::fmin(g + corner, 0.5f * (sw + 2 * g)))),
                           with_alpha(c, 0.35f * lit * op));
            }
            draw_unlit_led_lamp(frame, {sx, top, sw, sh}, std::fmin(corner, 0.5f * sw), op);
            if (lit >= 0.99f)
                frame.fill(rounded_rect_path(sx, top, sw, sh, std::fmin(corner, 0.5f * sw)), lamp);
            else if (lit > 0.0f)
                frame.fill(left_rounded_bar_path(sx, top, lit * sw, sh, std::fmin(corner, 0.5f * lit * sw)), lamp);
        }
        const std::string time = format_duration_hms(s.zone_seconds[i]);
        if (current)
            draw_led_glow_text(frame, time, col.time_x, yn, kTime, 0.052f * h, op, HAlign::Right, 0.3f, font);
        else
            put(frame, time, col.time_x, yn, scaled(kTime, op), 0.052f * h, font, HAlign::Right);
        put(frame, zone_share_text(s.zone_seconds[i], s.total_seconds), col.share_x, yn, scaled(kName, op), 0.042f * h, font,
            HAlign::Right);
    }
}

void draw_time_in_zones_cyberpunk(DrawTarget& frame, const RectF& r, const ZoneReading& s, float op, bool dark_background,
                                  const ElementStyleContext& ctx) {
    // This look's own zone colours for the "default" palette.
    static constexpr std::array<Rgba, 7> kDefaultZones{{{0.588f, 0.588f, 0.627f, 1},
                                                        {0.314f, 0.588f, 0.706f, 1},
                                                        {0.314f, 0.667f, 0.314f, 1},
                                                        {0.784f, 0.706f, 0.196f, 1},
                                                        {0.824f, 0.471f, 0.157f, 1},
                                                        {0.784f, 0.157f, 0.157f, 1},
                                                        {0.588f, 0.157f, 0.667f, 1}}};
    constexpr Rgba kGrey{0.6f, 0.6f, 0.6f, 0.8f};
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    const float xl = x + 0.03f * w, hb = 0.072f * h;
    // The plate ends as far below the last row, as drawn, as it begins above the first: to the
    // element's foot it stood a quarter empty.
    const float last_row = 0.05f * h + 0.6f * h + std::fmax(hb, readable_cap_height(0.85f * hb, cyberpunk_font(ctx)));
    if (dark_background) frame.fill(rect_path(x, y, w, std::fmin(h, last_row + 0.05f * h)), {0, 0, 0, 0.6f * op});

    const float ws = std::fmax(0.35f * hb, 3.0f), gs = std::fmax(0.15f * hb, 1.5f), pitch = ws + gs;
    // The bars start a word's space after the widest label, however large it is drawn, and end
    // before the current zone's figure.
    const float bar_x = std::fmax(
        x + 0.11f * w, xl + cyberpunk_label_width(0.85f * hb, cyberpunk_font(ctx)) + word_space(0.85f * hb, cyberpunk_font(ctx)));
    const int n = std::max(1, static_cast<int>(std::floor((x + 0.71f * w - bar_x) / pitch)));

    const GradientPalette& palette = palette_by_id(ctx.palette_id);
    const bool builtin_default = palette.id == "default";
    const auto zone_colour = [&](int i) {
        if (builtin_default) return kDefaultZones[static_cast<std::size_t>(i)];
        return palette.color_at(std::fmin(1.0f, static_cast<float>(i) / 6.0f), 1.0f);
    };
    const Font font = cyberpunk_font(ctx);

    float busiest = 1.0f;
    for (const float t : s.zone_seconds) busiest = std::fmax(busiest, t);
    const int current = static_cast<int>(s.current_zone) - 1;  // -1: none

    for (int i = 0; i < 7; ++i) {
        const float yi = y + 0.05f * h + 0.1f * h * static_cast<float>(i);
        const Rgba c = zone_colour(i);
        put(frame, fmt::format("Z{}", i + 1), xl, yi + 0.5f * hb, i == current ? times_alpha(c, op) : times_alpha(kGrey, op),
            0.85f * hb, font, HAlign::Left);
        int lit = n;
        if (current >= 0 && current <= 6 && i >= current) {
            const double share =
                static_cast<double>(s.zone_seconds[static_cast<std::size_t>(i)] / busiest * static_cast<float>(n));
            lit = std::max(0, round_half_away_i32(share));
        }
        const float lit_alpha = i == current ? 1.0f : 0.5f;
        for (int j = 0; j < n; ++j) {
            const RectF seg{bar_x + static_cast<float>(j) * pitch, yi, ws, hb};
            if (j < lit)
                frame.fill(Path::rectangle(seg), times_alpha(c, lit_alpha * op));
            else
                draw_unlit_cyberpunk_segment(frame, seg, op);
        }
    }
    if (current < 0 || current > 6) return;
    const Rgba big =
        builtin_default ? Rgba{1, 1, 1, op} : palette.color_at(std::fmin(1.0f, static_cast<float>(current) / 6.0f), op);
    frame.fill_text(make_run(fmt::format("Z{}", current + 1), {x + 0.75f * w, y + 0.11f * h}, big, 0.14f * h, font, HAlign::Left,
                             VAlign::Top));
    const double share = s.total_seconds > 0.0f
                             ? 100.0 * static_cast<double>(s.zone_seconds[static_cast<std::size_t>(current)] / s.total_seconds)
                             : 0.0;
    TextRun percent = make_run(fmt::format("{}%", s.total_seconds > 0.0f ? round_half_away_i32(share) : 0),
                               {x + 0.75f * w, y + 0.11f * h + 1.2f * 0.14f * h}, times_alpha(kGrey, op), 0.09f * h, font,
                               HAlign::Left, VAlign::Top);
    // Raised further than the card was laid out for (a 720p upright file), "100%" reached the
    // plate's side: it moves in to end 3 px at 1080 lines short of it, as far as it keeps as much
    // from the bars.
    if (const auto ink = readable_ink(percent)) {
        const float bars_end = bar_x + static_cast<float>(n) * pitch - gs;
        const float over = ink->x + ink->w + legible_px(3.0f) - (x + w);
        const float room = ink->x - (bars_end + legible_px(3.0f));
        percent.position.x -= std::fmax(std::fmin(over, room), 0.0f);
    }
    frame.fill_text(percent);
}

void draw_time_in_zones_compact(DrawTarget& frame, const RectF& rect, const ZoneReading& s, float op, bool dark_background,
                                const ElementStyleContext& ctx) {
    const Font font = plain_font(ctx);
    const float size = readable_size(0.055f * rect.h, font), cap = readable_cap_height(size, font);
    // Rows a reader's gap apart past both casings.
    const float pad = std::fmax(0.6f * cap, 4.0f), pitch = std::ceil(cap + std::fmax(0.6f * cap, 4.5f));
    const auto width_of = [&](const std::string& text) {
        return readable_width(make_run(text, {0, 0}, {1, 1, 1, 1}, size, font, HAlign::Left));
    };
    float label_w = 0.0f, time_w = 0.0f;
    for (std::size_t i = 0; i < POWER_ZONES.size(); ++i) {
        label_w = std::fmax(label_w, width_of(fmt::format("Z{}", i + 1)));
        time_w = std::fmax(time_w, width_of(format_duration_hms(s.zone_seconds[i])));
    }
    const float gap = std::fmax(0.5f * cap, 4.0f), least_bar = 3.0f * cap;
    const float title_w = width_of("TIME IN ZONES");
    const float w = std::ceil(std::max({rect.w, 2.0f * pad + label_w + time_w + 2.0f * gap + least_bar, 2.0f * pad + title_w}));
    const float h = std::ceil(2.0f * pad + cap + static_cast<float>(POWER_ZONES.size()) * pitch);
    const RectF r = compact_card_plate(frame, rect, w, h, 0.035f * h, op, dark_background);
    const float left = r.x + pad, right = r.x + r.w - pad;
    put(frame, "TIME IN ZONES", left, r.y + pad + 0.5f * cap, scaled(kLabelGrey, op), size, font, HAlign::Left);
    const float bar_x = left + label_w + gap, bar_w = right - time_w - gap - bar_x, bar_h = std::fmax(0.35f * cap, 2.0f);
    for (std::size_t i = 0; i < POWER_ZONES.size(); ++i) {
        // A whole pitch below the title as below each other: half a pitch below it, the title's
        // casing met the first row's and its letters came within a pixel of that row's time.
        const float yn = r.y + pad + 0.5f * cap + (static_cast<float>(i) + 1.0f) * pitch;
        const Rgba c = POWER_ZONES[i].colour;
        const bool current = i + 1 == s.current_zone;
        put(frame, fmt::format("Z{}", i + 1), left, yn, with_alpha(c, op), size, font, HAlign::Left);
        const float by = yn - 0.5f * bar_h;
        frame.fill(rounded_rect_path(bar_x, by, bar_w, bar_h, 0.5f * bar_h), {1, 1, 1, 0.08f * op});
        if (const float f = zone_bar_fraction(s, i); f > 0.0f)
            frame.fill(rounded_rect_path(bar_x, by, std::fmax(f * bar_w, bar_h), bar_h, 0.5f * bar_h),
                       with_alpha(c, (current ? 1.0f : 0.7f) * op));
        put(frame, format_duration_hms(s.zone_seconds[i]), right, yn, {1, 1, 1, (current ? 0.95f : 0.7f) * op}, size, font,
            HAlign::Right);
    }
}

void draw_time_in_zones(DrawTarget& frame, const RectF& rect, const std::optional<ZoneReading>& sample, float ftp, float opacity,
                        const TimeInZonesLook& look) {
    if (!visible_opacity(opacity)) return;
    const ElementStyleContext fallback = ElementStyleContext::default_context();
    const ElementStyleContext& ctx = look.context ? *look.context : fallback;
    if (!(ftp > 0.0f))
        return draw_time_in_zones_placeholder(frame, rect, opacity, "Set FTP in Inspector", look.message_colour, ctx);
    if (!sample) return draw_time_in_zones_placeholder(frame, rect, opacity, "--", look.message_colour, ctx);
    // A card too small for its texts to stay legible and apart grows where it stands.
    // A small square file has no room left above its instruments for the card's rows at their size.
    // The cyberpunk card, its seven zones as lamps beside the current one, is as small as the
    // compact form already.
    if (look.style == MetricStyle::Cyberpunk)
        return draw_time_in_zones_cyberpunk(frame, cyberpunk_grown(frame, rect, cyberpunk_font(ctx)), *sample, opacity,
                                            look.dark_background, ctx);
    // The modern card too (the modern, retro pixel and voxel luxe looks' own): grown whole there
    // it found no place clear of the map and the animation beside it, and stood on both.
    const bool compact =
        compact_zone_cards(frame, look.style) || (look.style == MetricStyle::Modern && on_narrow_square_file(frame));
    if (compact) return draw_time_in_zones_compact(frame, rect, *sample, opacity, look.dark_background, ctx);
    const Font font = plain_font(ctx);
    // The LED card's columns stand by its lamps; its rows, as every card's, a reader's gap apart.
    const bool reader_gaps = look.style != MetricStyle::SegmentedLed;
    const RectF r = widened_for_bars(frame, grown_within(frame, rect, rows_growth(rect, *sample, font)), *sample, font,
                                     name_bar_clear(), reader_gaps);
    switch (look.style) {
        case MetricStyle::GradientRing:
            return draw_time_in_zones_gradient_ring(frame, r, *sample, opacity, look.dark_background, ctx);
        case MetricStyle::SegmentedLed: return draw_time_in_zones_segmented_led(frame, r, *sample, opacity, ctx);
        case MetricStyle::Modern:
        case MetricStyle::Apex:
        case MetricStyle::Anime: return draw_time_in_zones_modern(frame, r, *sample, opacity, look.dark_background, ctx);
        case MetricStyle::RaceBroadcast:
            // On the look's plate, as its readouts stand: over the footage the rows' small texts
            // were each carried by a casing of their own and read heavy.
            draw_race_broadcast_plate(frame, r, opacity);
            return draw_time_in_zones_modern(frame, r, *sample, opacity, false, ctx);
        default: return draw_time_in_zones_modern(frame, r, *sample, opacity, false, ctx);
    }
}

}  // namespace corvanta::compositor::drawing
