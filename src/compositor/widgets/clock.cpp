#include "compositor/widgets/clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fmt/format.h>
#include <numbers>
#include <utility>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/gauge_paths.h"
#include "compositor/widgets/led_lamps.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

using style::MetricStyle;

namespace {

constexpr float k_ring_start = 3.0f * std::numbers::pi_v<float> / 4.0f;
constexpr float k_ring_sweep = 3.0f * std::numbers::pi_v<float> / 2.0f;

std::string hh_mm(const LocalClock& c) { return fmt::format("{:02}:{:02}", c.hour, c.minute); }
int hour12(const LocalClock& c) { return c.hour % 12 == 0 ? 12 : c.hour % 12; }
std::string twelve(const LocalClock& c, bool am_pm) {
    if (!am_pm) return fmt::format("{}:{:02}", hour12(c), c.minute);
    return fmt::format("{}:{:02} {}", hour12(c), c.minute, c.hour < 12 ? "AM" : "PM");
}

void panel(DrawTarget& frame, const RectF& r, float op) {
    const auto draw = [&](DrawTarget& target) {
        const Path p = rounded_rect_path(r.x, r.y, r.w, r.h, std::min({0.18f * r.h, 0.5f * r.w, 0.5f * r.h}));
        target.fill(p, {0.15f, 0.15f, 0.17f, 0.78f * op});
        target.stroke(p, Stroke({1, 1, 1, 0.08f * op}, 1.0f));
    };
    // The same every frame: kept once and put back, its casing in the casing pass as drawn directly.
    if (!draw_static_layer_whole(frame, StaticLayer::Panel, r, draw)) draw(frame);
}

void led_panel(DrawTarget& frame, const RectF& r, float op) {
    const Path p = rounded_rect_path(r.x, r.y, r.w, r.h, std::min({0.08f * r.h, 0.5f * r.w, 0.5f * r.h}));
    frame.fill(p, {0.08f, 0.08f, 0.1f, 0.85f * op});
    frame.stroke(p, Stroke({0.3f, 0.3f, 0.32f, 0.6f * op}, 1.0f));
}

// The segmented clock laid out in its panel: the label and the time on the top row, the lamps, and
// the seconds at the foot.
struct LedClock {
    RectF panel;
    float margin = 0.0f;
    TextRun label, time, seconds;
    float lamps_top = 0.0f, lamps_bottom = 0.0f;
    float growth = 1.0f;  // what the panel would grow by for its texts to keep their room
};

LedClock led_clock(const RectF& r, bool grown, const std::string& t, const std::string& seconds, const Font& font,
                   const Rgba& label_colour, float op) {
    LedClock c;
    c.panel = r;
    c.margin = 0.08f * r.w;
    const float m = c.margin;
    c.label = make_run("TIME", {r.x + m, r.y + 0.22f * r.h}, label_colour, 0.15f * r.h, font, HAlign::Left);
    c.time = make_run(t, {r.x + r.w - m, r.y + 0.22f * r.h}, {0.9f, 0.95f, 0.9f, op}, 0.2f * r.h, font, HAlign::Right);
    // The seconds, raised to stay legible, keep 4 px at 1080 lines past the lamps' casing
    // below them: the lamps give up height to a least of 6 px, then the seconds move down.
    c.seconds = make_run(seconds, {r.x + r.w - m, r.y + 0.78f * r.h}, label_colour, 0.13f * r.h, default_font(), HAlign::Right);
    const float clear = legible_px(6.0f);
    c.lamps_top = r.y + 0.45f * r.h;
    c.lamps_bottom = c.lamps_top + 0.18f * r.h;
    if (const auto ink = readable_ink(c.seconds)) {
        c.lamps_bottom = std::fmin(c.lamps_bottom, std::fmax(ink->y - clear, c.lamps_top + legible_px(6.0f)));
        c.seconds.position.y += std::fmax(0.0f, c.lamps_bottom + clear - ink->y);
    }
    // The label keeps 4 px at 1080 lines from the time, and the seconds 2 px from the panel's
    // edge; short of them the panel grows by the share its inner width or height lacks. A panel
    // grown for its texts keeps the seconds 3.5 px from its edge: raised further than in
    // proportion, their ink ends on a part row that meets the edge's.
    const auto label = readable_ink(c.label), time = readable_ink(c.time), secs = readable_ink(c.seconds);
    if (label && time) {
        const float inner = r.w - 2.0f * m;
        const float wanted = label->w + legible_px(4.0f) + time->w;
        if (inner > 0.0f && label->x + label->w + legible_px(4.0f) > time->x) c.growth = std::fmax(c.growth, wanted / inner);
    }
    if (secs && r.h > 0.0f) {
        const float foot = grown || c.growth > 1.0f ? legible_px(3.5f) : legible_px(2.0f);
        const float over = secs->y + secs->h + foot - (r.y + r.h);
        if (over > 0.0f) c.growth = std::fmax(c.growth, 1.0f + over / r.h);
    }
    return c;
}

// The cyberpunk clock laid out on its plate: the time with its seconds, the dotted row and the
// caption.
struct CyberpunkClock {
    RectF plate;
    float x0 = 0.0f;
    TextRun time, seconds, caption;
    float dots_y = 0.0f, dot_h = 0.0f;
    float growth = 1.0f;  // what the plate would grow by for its texts to keep their room
};

CyberpunkClock cyberpunk_clock(const RectF& r, const std::string& hm, const std::string& seconds, const Font& cf,
                               const Rgba& tint_op, float op, bool icon_labels) {
    CyberpunkClock c;
    c.plate = r;
    // Clear of the plate's side however narrow a small frame makes it.
    const float side = std::fmax(0.03f * r.w, legible_px(5.0f));
    c.x0 = r.x + side;
    const float x0 = c.x0;
    const float z = 0.48f * r.h;
    c.time = make_run(hm, {x0, r.y + 0.3f * r.h}, {1, 1, 1, op}, z, cf, HAlign::Left);
    c.caption = make_run("TIME OF DAY", {x0, r.y + 0.8f * r.h}, tint_op, 0.12f * r.h, cf, HAlign::Left);
    // The dotted row stands midway between the time and the caption as drawn: raised to stay
    // legible they close in on it. Each dot is large enough to show an unlit one's track
    // inside its edge; where the row has not that room with 4 px either side, the time (the
    // text with size to spare) gives it up from its foot, its top kept.
    const float least_dot = legible_px(kHollowSegmentPx);
    c.dot_h = std::max(0.04f * r.h, least_dot);
    const float dh = c.dot_h;
    const float clear = legible_px(5.0f);
    c.dots_y = r.y + 0.55f * r.h;
    auto above = readable_ink(c.time);
    const auto below = icon_labels ? std::nullopt : readable_ink(c.caption);
    if (above && below && above->h > 0.0f) {
        const float short_by = dh + 2.0f * clear - (below->y - (above->y + above->h));
        bool held = false;  // the time could not give up all the row lacks
        if (short_by > 0.0f) {
            const float wanted = 1.0f - short_by / above->h;
            held = wanted < 0.6f;
            c.time.size *= std::fmax(wanted, 0.6f);
            held = held || readable_size(c.time.size, cf) > c.time.size;
            if (const auto shrunk = readable_ink(c.time)) c.time.position.y += above->y - shrunk->y;
            above = readable_ink(c.time);
        }
        // A time held at its least size leaves the row short: the plate grows by as much where that
        // is more than half a pixel (less is lost in the letters' smoothing).
        if (held && above && r.h > 0.0f) {
            const float still = dh + 2.0f * clear - (below->y - (above->y + above->h));
            if (still > legible_px(0.5f)) c.growth = std::fmax(c.growth, 1.0f + still / r.h);
        }
    }
    if (above && below && below->y > above->y + above->h) c.dots_y = 0.5f * (above->y + above->h + below->y) - 0.5f * dh;
    // The seconds after the time as shaped, a word's space on.
    const float small = 0.26f * r.h;
    c.seconds = make_run(seconds, {x0 + readable_width(c.time) + word_space(small, cf), c.time.position.y}, tint_op, small, cf,
                         HAlign::Left);
    // Every text keeps the plate's side margin at its right end too.
    if (r.w > 0.0f)
        for (const TextRun* t : {&c.seconds, icon_labels ? nullptr : &c.caption})
            if (t)
                if (const auto ink = readable_ink(*t); ink && ink->x + ink->w + side > r.x + r.w)
                    c.growth = std::fmax(c.growth, (ink->x + ink->w + side - r.x) / r.w);
    return c;
}

}  // namespace

std::chrono::seconds system_utc_offset(telemetry::UtcTime at) {
    const std::time_t t = static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(at).time_since_epoch().count());
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return std::chrono::seconds{0};
    return std::chrono::seconds{local.tm_gmtoff};
}

LocalClock local_clock(telemetry::UtcTime at, UtcOffsetFn zone) {
    const auto local = std::chrono::floor<std::chrono::seconds>(at) + (zone ? zone(at) : std::chrono::seconds{0});
    const auto day = std::chrono::floor<std::chrono::days>(local);
    const std::int64_t s = (local - day).count();  // 0..86399, the day moves with the offset
    return {static_cast<int>(s / 3600), static_cast<int>((s / 60) % 60), static_cast<int>(s % 60)};
}

std::string format_clock_time(telemetry::UtcTime at, bool use_24h, UtcOffsetFn zone) {
    const LocalClock c = local_clock(at, zone);
    return use_24h ? hh_mm(c) : twelve(c, true);
}

void draw_clock(DrawTarget& frame, const RectF& r, std::optional<telemetry::UtcTime> time, float op, MetricStyle style,
                bool use_24h, const ElementStyleContext& context, bool dark_background, bool bold_labels, bool icon_labels,
                const std::optional<VoxelLuxeControls>& controls, UtcOffsetFn zone) {
    if (!(op > 0.0f)) return;
    if (!time) {
        panel(frame, r, op);
        frame.fill_text(make_run("--:--", {r.x + 0.5f * r.w, r.y + 0.5f * r.h}, {1, 1, 1, 0.475f * op}, 0.45f * r.h,
                                 default_font(), HAlign::Center));
        return;
    }
    const LocalClock lc = local_clock(*time, zone);
    const std::string t = format_clock_time(*time, use_24h, zone);
    const std::string seconds = fmt::format(":{:02}", lc.second);
    const Font font = label_font(context, bold_labels);

    switch (style) {
        case MetricStyle::Modern:
        case MetricStyle::Apex:
        case MetricStyle::Anime:
            panel(frame, r, op);
            draw_run(frame,
                     make_run(t, {r.x + 0.5f * r.w, r.y + 0.5f * r.h}, {1, 1, 1, 0.95f * op}, 0.45f * r.h, font, HAlign::Center),
                     op, bold_labels);
            return;
        case MetricStyle::GradientRing: {
            // On a narrow upright file the raised time, beside its ring in a corner, ran past the
            // frame's side: the clock moves in from that side by as much, its casing inside.
            // Where the time and "TIME" beside the ring of a clock in `at` end on the right, and
            // how far right its casing may reach.
            const auto texts_right = [&](const RectF& at) {
                float right = 0.0f;
                for (const auto& [text, size] :
                     {std::pair{std::string_view(t), 0.3f * at.h}, std::pair{std::string_view("TIME"), 0.16f * at.h}})
                    if (const auto ink = readable_ink(
                            make_run(std::string(text), {at.x + 0.62f * at.w, 0.0f}, {}, size, default_font(), HAlign::Left)))
                        right = std::fmax(right, ink->x + ink->w);
                return right;
            };
            const RectF room = layout_room(frame);
            const float side = room.x + room.w - legible_px(2.0f * Casing{}.reach) - 1.0f;
            RectF g = r;
            if (on_narrow_file())
                if (const float over = texts_right(r) - side; over > 0.0f) g.x -= std::ceil(over);
            PointF c{g.x + 0.32f * g.w, g.y + 0.5f * g.h};
            float radius = 0.42f * std::min(0.4f * g.w, g.h);
            // The look's value rings grow on a small frame to hold their raised values, to twice
            // their size and more at 720 lines: this ring, which holds none, stood a third of theirs.
            // It grows as a value ring of its rect holding its two seconds digits would, keeping its
            // share of theirs, its left edge where it was and its texts as far right of it, as far as
            // its rect's left edge and the frame's side leave room for.
            float dx = 0.0f;
            if (const RingFit ring = fit_ring_value(g, "00", false, default_font(), bold_labels); ring.radius > ring.laid_out) {
                const float left = c.x - radius;
                const float grown = radius * ring.radius / ring.laid_out;
                float right = texts_right(g);
                if (icon_labels) right = std::fmax(right, g.x + 0.75f * g.w + 0.26f * g.h);
                // Room to move left to the rect's edge, and to grow into what is left then.
                const float spare = std::fmax(side - right, 0.0f) + std::fmax(left - g.x, 0.0f);
                const float grow_by = std::fmin(grown - radius, 0.5f * spare);
                if (grow_by > 0.0f) {
                    dx = 2.0f * grow_by;
                    const float over = std::fmax(dx - std::fmax(side - right, 0.0f), 0.0f);
                    c.x += grow_by - over;
                    dx -= over;
                    radius += grow_by;
                }
            }
            if (dark_background) frame.fill(Path::circle(c, radius), {0, 0, 0, 0.6f * op});
            frame.stroke(ring_track_arc_path(c, radius, k_ring_start, k_ring_sweep),
                         Stroke({1, 1, 1, 0.15f * op}, 0.15f * radius));
            if (lc.second > 0) {
                frame.stroke(ring_value_arc_path(c, radius, k_ring_start, k_ring_sweep, static_cast<float>(lc.second) / 60.0f),
                             Stroke({0.4f, 0.75f, 0.95f, op}, 0.15f * radius, LineCap::Round));
            }
            const float text_x = g.x + 0.62f * g.w + dx;
            draw_run(frame, make_run(t, {text_x, g.y + 0.38f * g.h}, {1, 1, 1, op}, 0.3f * g.h, default_font(), HAlign::Left), op,
                     bold_labels);
            const float la = (bold_labels ? 0.85f : 0.7f) * op;
            if (icon_labels) {
                const float q = 0.26f * g.h;
                svg_icons::fill_icon(frame, svg_icons::icon_for_label("TIME"), g.x + 0.75f * g.w + dx + 0.5f * q,
                                     g.y + 0.35f * g.h, q, {1, 1, 1, la}, op, bold_labels);
            } else {
                // A caption drawn larger to stay legible moves down clear of the time above it: 4 px
                // at 1080 lines between their ink, past the round figures' overshoot and soft edges.
                const float caption = 0.16f * g.h;
                const float line =
                    readable_size(caption, default_font()) > caption
                        ? std::fmax(0.62f * g.h, 0.38f * g.h + legible_px(6.0f) + readable_cap_height(caption, default_font()))
                        : 0.62f * g.h;
                draw_run(frame, make_run("TIME", {text_x, g.y + line}, {1, 1, 1, la}, caption, default_font(), HAlign::Left), op,
                         bold_labels);
            }
            return;
        }
        case MetricStyle::SegmentedLed: {
            const Rgba label_colour{0.6f, 0.65f, 0.6f, 0.8f * op};
            const auto lay_out = [&](float g) {
                return led_clock(grown_within(frame, r, g), g > 1.0f, t, seconds, font, label_colour, op);
            };
            // Raised further than its panel was laid out for (a 720p upright file), the label meets
            // the time and the seconds pass the panel's foot: the clock grows until they fit.
            const float grow = settled_growth([&](float g) { return g * lay_out(g).growth; });
            const LedClock clock = lay_out(grow);
            const RectF& p = clock.panel;
            led_panel(frame, p, op);
            if (icon_labels) {
                const float q = 0.2f * p.h;
                svg_icons::fill_icon(frame, svg_icons::icon_for_label("TIME"), p.x + clock.margin + 0.5f * q, p.y + 0.22f * p.h, q,
                                     label_colour, op, bold_labels);
            } else {
                draw_run(frame, clock.label, op, bold_labels);
            }
            draw_run(frame, clock.time, op, bold_labels);
            const float inner = p.w - 2.0f * clock.margin;
            const float g = 0.02f * inner;
            const float sw = (inner - 9.0f * g) / 10.0f;
            const float sh = clock.lamps_bottom - clock.lamps_top;
            const float radius = std::min({0.5f * sw, 3.0f, 0.5f * sh});
            const int lit = ceil_sat_i32(10.0 * lc.second / 60.0);
            for (int i = 0; i < 10; ++i) {
                const RectF cell{p.x + clock.margin + static_cast<float>(i) * (sw + g), clock.lamps_top, sw, sh};
                if (i < lit)
                    frame.fill(rounded_rect_path(cell.x, cell.y, cell.w, cell.h, radius), Rgba{0.4f, 0.75f, 0.95f, op});
                else
                    draw_unlit_led_lamp(frame, cell, radius, op);
            }
            frame.fill_text(clock.seconds);
            return;
        }
        case MetricStyle::Cyberpunk: {
            const Font cf = cyberpunk_font(context);
            const GradientPalette& palette = palette_by_id(context.palette_id);
            const bool plain = palette.id == "default";
            // A light tint for the small seconds and the caption: the plate over snow is a mid grey,
            // and a darker text sinks into it.
            const Rgba tint = plain ? Rgba{0.85f, 0.85f, 0.85f, 0.95f} : palette.color_at(0.18f, 0.95f);
            const Rgba tint_op = times_alpha(tint, op);
            const std::string hm = use_24h ? hh_mm(lc) : twelve(lc, false);
            const auto lay_out = [&](float g) {
                return cyberpunk_clock(grown_within(frame, r, g), hm, seconds, cf, tint_op, op, icon_labels);
            };
            // Raised further than its plate was laid out for (a 720p upright file), the caption runs
            // past the plate's side and the dotted row has no room between the texts: the clock
            // grows until they fit.
            const float grow = settled_growth([&](float g) { return g * lay_out(g).growth; });
            const CyberpunkClock clock = lay_out(grow);
            const RectF& p = clock.plate;
            const float x0 = clock.x0, dy = clock.dots_y, dh = clock.dot_h, least_dot = legible_px(kHollowSegmentPx);
            const TextRun& time_run = clock.time;
            const TextRun& caption = clock.caption;
            if (dark_background) frame.fill(Path::rectangle(p), {0, 0, 0, 0.6f * op});
            frame.fill_text(time_run);
            frame.fill_text(clock.seconds);
            const float sw = std::max({0.05f * p.h, 2.0f, least_dot});
            const float pitch = std::max(0.035f * p.h, legible_px(2.0f)) + sw;
            const int n = std::max(1, floor_sat_i32((p.w - 2.0f * (x0 - p.x)) / pitch));
            // A fixed share: the row is a decoration, not a readout.
            const int lit = floor_sat_i32(0.67 * n);
            // White, not the light grey of the unlit dots' edges: grey lit dots and hollow unlit ones
            // read alike once the dots are a few pixels wide.
            const Rgba lit_colour = plain ? Rgba{1.0f, 1.0f, 1.0f, op} : palette.color_at(0.55f, op);
            for (int i = 0; i < n; ++i) {
                const RectF dot{x0 + static_cast<float>(i) * pitch, dy, sw, dh};
                if (i < lit)
                    frame.fill(Path::rectangle(dot), lit_colour);
                else
                    draw_unlit_cyberpunk_segment(frame, dot, op);
            }
            if (icon_labels) {
                const float q = 0.156f * p.h;
                svg_icons::fill_icon(frame, svg_icons::icon_for_label("TIME OF DAY"), x0 + 0.5f * q, p.y + 0.8f * p.h, q, tint_op,
                                     op, bold_labels);
            } else {
                draw_run(frame, caption, op, bold_labels);
            }
            return;
        }
        case MetricStyle::Minimal:
            draw_metric_minimal(frame, r, layout::OverlayType::Clock, "Time", t, "", std::nullopt, op, context);
            return;
        case MetricStyle::Editorial:
        case MetricStyle::RaceBroadcast:
            draw_metric(frame, r, layout::OverlayType::Clock, "Time", t, "", context.accent_color, op, 0.0f, style, context,
                        dark_background, bold_labels, icon_labels, std::nullopt);
            return;
        case MetricStyle::VoxelLuxe:
        case MetricStyle::RetroPixel:
            draw_metric(frame, r, layout::OverlayType::Clock, "TIME", t, "", context.accent_color, op, 0.0f, style, context,
                        dark_background, bold_labels, icon_labels, controls);
            return;
    }
}

}  // namespace corvanta::compositor::drawing
