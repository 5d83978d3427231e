#include "compositor/graphs/compass.h"

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/gauge_paths.h"
#include "compositor/widgets/text_runs.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

HeadingTexts heading_texts(bool has_heading, double heading) {
    if (!has_heading) return {"--°", "—"};
    double w = std::fmod(heading, 360.0);
    if (w < 0.0) w += 360.0;
    const std::int32_t d = ((round_half_away_i32(w) % 360) + 360) % 360;
    static constexpr const char* k_points[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    const std::int32_t k = round_half_away_i32(static_cast<double>(d) / 45.0) % 8;
    return {fmt::format("{}°", d), k_points[k]};
}

namespace {

struct Dial {
    float cx, cy, g, heading;
    // The point of a bearing at radius r: the card turns anticlockwise as the heading grows.
    [[nodiscard]] PointF at(float bearing, float r) const {
        const float phi = (bearing - heading - 90.0f) * std::numbers::pi_v<float> / 180.0f;
        return {cx + r * std::cos(phi), cy + r * std::sin(phi)};
    }
};

Dial dial_of(const CompassArgs& a) {
    const auto [x, y, w, h] = a.rect;
    const float g = std::isnan(w) ? h : std::fmin(w, h);
    return {x + 0.5f * w, y + 0.5f * h, g, static_cast<float>(a.display_heading)};
}

Rgba rgb(const Rgba& c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// The context's family with normal weight raised to bold; `fallback` bold without one.
Font bold_font(const ElementStyleContext& c, std::string_view fallback) {
    if (!c.font) return Font::named(fallback, FontWeight::Bold);
    Font f = *c.font;
    if (f.weight == FontWeight::Normal) f.weight = FontWeight::Bold;
    f.style = FontStyle::Normal;
    return f;
}

constexpr const char* k_cardinals[] = {"N", "E", "S", "W"};

// The room kept between the ink boxes of a letter and a tick: 4 px at 1080 lines between their
// inks, soft edges included.
float clear_space() { return legible_px(6.0f); }

// The room kept between the ink boxes of two texts: a reader's gap past both their casings (which
// keep 1.25 px on a small frame) and a smoothed pixel each ("75°" and its point stood with their
// casings 2 px apart).
float text_space() { return 2.0f * std::fmax(legible_px(Casing{}.reach), 1.25f) + legible_px(4.0f) + 2.0f; }

// The radius the cardinal letters stand at: `wanted`, or nearer the middle where their letters,
// as drawn, would come within a few pixels of the ticks ending at `ticks` (with their round ends
// `tick_width` wide), whichever way the card has turned.
float letter_radius(float wanted, float ticks, float tick_width, float size, const Font& font) {
    float reach = 0.0f;
    for (const char* c : k_cardinals)
        if (const auto ink = readable_ink(make_run(c, {0, 0}, {1, 1, 1, 1}, size, font, HAlign::Center, VAlign::Center)))
            reach = std::fmax(reach, 0.5f * std::hypot(ink->w, ink->h));
    return std::fmin(wanted, ticks - 0.5f * tick_width - reach - clear_space());
}

bool keeps_clear(const RectF& a, const std::vector<RectF>& others, float space) {
    for (const auto& b : others)
        if (a.x < b.x + b.w + space && b.x < a.x + a.w + space && a.y < b.y + b.h + space && b.y < a.y + a.h + space)
            return false;
    return true;
}

// The four cardinal letters at `radius`, N first, each in its colour.
std::array<TextRun, 4> cardinal_runs(const Dial& d, float radius, float size, const Font& font, Rgba north, Rgba others) {
    std::array<TextRun, 4> out;
    for (int i = 0; i < 4; ++i)
        out[std::size_t(i)] = make_run(k_cardinals[i], d.at(90.0f * static_cast<float>(i), radius), i == 0 ? north : others, size,
                                       font, HAlign::Center, VAlign::Center);
    return out;
}

// The card's letters (but the one a point of one letter names), then the heading in degrees over
// its point of the compass in the middle of the dial, a space apart. Where the cardinal letters,
// raised to stay legible on a small dial, come near them, the degrees (the one text with size to
// spare) shrink and the two close up about the middle until both keep a space from every letter;
// with `point_apart`, the point farther from the letters than from its degrees (a point lit as the
// degrees but as near a letter reads as one more letter of the card). Where even that leaves the
// point as near a letter as its degrees (a small dial), the point stands over its degrees, toward
// the heading's side of the card, and the letter nearest it gives way, one the point holds: its
// own, or one of its two between cardinals (under the degrees it stood where the opposite letter
// would, "E" in the place of the "W").
struct HeadingPlan {
    std::array<bool, 4> shown{true, true, true, true};
    TextRun degrees, point;
    bool apart = false;  // every letter placed, all texts a reader's gap apart
};

HeadingPlan plan_heading(const Dial& d, const std::array<TextRun, 4>& cardinals, TextRun degrees, TextRun point,
                         bool point_apart) {
    // Between the degrees and their point always a reader's gap; from the letters as much where
    // the dial has room.
    const float apart = text_space();
    float space = apart;
    std::array<std::optional<RectF>, 4> inks;
    for (std::size_t i = 0; i < 4; ++i) inks[i] = readable_ink(cardinals[i]);
    std::array<bool, 4> shown{true, true, true, true};
    // Places the two about the middle, the point under its degrees or over them, clear of the shown
    // letters where it can; whether it could.
    const auto place = [&](TextRun& dg_out, TextRun& pt_out, bool over) {
        std::vector<RectF> letters;
        for (std::size_t i = 0; i < 4; ++i)
            if (shown[i] && inks[i]) letters.push_back(*inks[i]);
        const auto clear = [&](const TextRun& a, const TextRun& b) {
            const auto ia = readable_ink(a), ib = readable_ink(b);
            if (ia && !keeps_clear(*ia, letters, space)) return false;
            if (!ib) return true;
            // The point under (or over) its degrees, their casings a reader's gap apart.
            const float between = !ia ? 0.0f : over ? ia->y - (ib->y + ib->h) : ib->y - (ia->y + ia->h);
            if (ia && between < apart - 1e-3f) return false;
            const float under = ia && point_apart ? std::fmax(between, 0.0f) + legible_px(3.0f) : 0.0f;
            return keeps_clear(*ib, letters, std::fmax(space, under));
        };
        dg_out = degrees, pt_out = point;
        if (clear(dg_out, pt_out)) return true;
        for (float k = 1.0f; k >= 0.45f; k -= 0.05f) {
            TextRun dg = degrees, pt = point;
            dg.size = degrees.size * k;
            const auto id = readable_ink(dg), ip = readable_ink(pt);
            if (!id || !ip) break;
            // Stacked about the middle, a space apart; on a dial too small for that, moved up or
            // down a little into the room a letter that gave way left.
            const float total = id->h + apart + ip->h, step = std::fmax(legible_px(1.0f), 1.0f);
            for (int i = 0; static_cast<float>(i) * step <= 0.12f * d.g; ++i)
                for (const float side : {1.0f, -1.0f}) {
                    if (i == 0 && side < 0.0f) continue;
                    const float top = d.cy - 0.5f * total + side * static_cast<float>(i) * step;
                    TextRun a = dg, b = pt;
                    const auto& first = over ? *ip : *id;
                    (over ? b : a).position.y += top - first.y;
                    (over ? a : b).position.y += top + first.h + apart - (over ? id->y : ip->y);
                    if (i == 0) dg_out = a, pt_out = b;
                    if (clear(a, b)) {
                        dg_out = a, pt_out = b;
                        return true;
                    }
                }
        }
        return false;
    };
    TextRun dg, pt;
    const bool all_apart = place(dg, pt, false);
    if (!all_apart && point_apart) {
        // The letter nearest the point as placed; 4 for none.
        const auto nearest_to = [&](const TextRun& p) {
            std::size_t nearest = 4;
            const auto ip = readable_ink(p);
            float best = 0.0f;
            for (std::size_t i = 0; ip && i < 4; ++i) {
                if (!inks[i]) continue;
                const float dist = std::hypot(inks[i]->x + 0.5f * inks[i]->w - (ip->x + 0.5f * ip->w),
                                              inks[i]->y + 0.5f * inks[i]->h - (ip->y + 0.5f * ip->h));
                if (nearest == 4 || dist < best) nearest = i, best = dist;
            }
            return nearest;
        };
        // A letter gives way only to a point it is part of ("E" to "E" or "SE"): in another's place
        // the point reads as a wrong card. A point of no letters ("—") keeps under its degrees.
        const std::string_view text = point.content;
        bool lettered = false;
        for (const char* c : k_cardinals) lettered = lettered || text.find(c) != std::string_view::npos;
        std::size_t gives = 4;
        bool over = lettered;
        for (const bool o : {true, false}) {
            if (o && !lettered) continue;
            TextRun d, p;
            place(d, p, o);
            if (const std::size_t i = nearest_to(p);
                i < 4 && (!lettered || text.find(k_cardinals[i]) != std::string_view::npos)) {
                gives = i, over = o;
                break;
            }
        }
        if (gives < 4) shown[gives] = false;
        // On a dial too small even for that (or where no letter may give way, the card turned far
        // from the heading), the texts keep the space a letter keeps from a tick.
        if (gives == 4 || !place(dg, pt, over)) {
            space = clear_space();
            place(dg, pt, gives < 4 && over);
        }
    }
    // A point of one letter names the cardinal the card has turned under its marker: that letter
    // gives way to it, or the card shows it twice. The texts keep the places they took with it
    // shown, so the dial keeps its size and the point its room from the letters around it.
    for (std::size_t i = 0; i < 4; ++i) shown[i] = shown[i] && point.content != k_cardinals[i];
    return {shown, dg, pt, all_apart};
}

void draw_heading(DrawTarget& frame, const std::array<TextRun, 4>& cardinals, const HeadingPlan& plan) {
    for (std::size_t i = 0; i < 4; ++i)
        if (plan.shown[i]) frame.fill_text(cardinals[i]);
    frame.fill_text(plan.degrees);
    frame.fill_text(plan.point);
}

// Whether the last card drawn on this thread kept every letter and its heading a reader's gap apart.
thread_local bool last_card_apart = true;

void card_and_heading(DrawTarget& frame, const Dial& d, const std::array<TextRun, 4>& cardinals, TextRun degrees, TextRun point,
                      bool point_apart = false) {
    const auto plan = plan_heading(d, cardinals, std::move(degrees), std::move(point), point_apart);
    last_card_apart = plan.apart;
    draw_heading(frame, cardinals, plan);
}

}  // namespace

void draw_compass_tick(DrawTarget& frame, float cx, float cy, float r, float length, float width, Rgba colour, float bearing,
                       float display_heading) {
    const Dial d{cx, cy, 0.0f, display_heading};
    frame.stroke(Path::line(d.at(bearing, r), d.at(bearing, r - length)), Stroke{colour, width, LineCap::Round, LineJoin::Miter});
}

void draw_compass_default(DrawTarget& frame, const CompassArgs& a) {
    const auto d = dial_of(a);
    const float al = a.opacity, g = d.g, r = 0.46f * g;
    const Rgba accent = rgb(a.context->accent_color, al);
    // The minor ticks nearly opaque: thin as they are, they carry the dark casing and hold over snow.
    for (int b = 10; b <= 350; b += 10)
        if (b % 30 != 0)
            draw_compass_tick(frame, d.cx, d.cy, r, 0.025f * g, 0.008f * g, {1, 1, 1, 0.85f * al}, static_cast<float>(b),
                              d.heading);
    for (const int b : {30, 60, 120, 150, 210, 240, 300, 330})
        draw_compass_tick(frame, d.cx, d.cy, r, 0.055f * g, 0.012f * g, {1, 1, 1, 0.55f * al}, static_cast<float>(b), d.heading);
    for (int i = 0; i < 4; ++i)
        draw_compass_tick(frame, d.cx, d.cy, r, 0.07f * g, 0.018f * g, i == 0 ? accent : Rgba{1, 1, 1, 0.95f * al},
                          90.0f * static_cast<float>(i), d.heading);
    const Font bold = bold_font(*a.context, "Inter");
    const float letters = letter_radius(0.32f * g, r - 0.07f * g, 0.018f * g, 0.11f * g, bold);
    frame.fill(compass_marker_path(d.cx, 0.0225f * g, d.cy - 0.495f * g, d.cy - 0.445f * g), accent);
    const auto t = heading_texts(a.has_heading, a.heading);
    card_and_heading(
        frame, d, cardinal_runs(d, letters, 0.11f * g, bold, accent, {1, 1, 1, 0.55f * al}),
        make_run(t.degrees, {d.cx, d.cy - 0.02f * g}, {1, 1, 1, 0.95f * al}, 0.22f * g, bold, HAlign::Center, VAlign::Center),
        // As bright and bold as the degrees: in the card's grey it read as one of the card's letters.
        make_run(t.point, {d.cx, d.cy + 0.165f * g}, {1, 1, 1, 0.95f * al}, 0.09f * g, bold, HAlign::Center, VAlign::Center),
        true);
}

void draw_compass_variant1(DrawTarget& frame, const CompassArgs& a) {
    const float op = a.opacity;
    const Font bold = bold_font(*a.context, "Inter");
    const auto t = heading_texts(a.has_heading, a.heading);
    // The card's letters stand inside the cardinal ticks: on a small dial, raised to stay legible,
    // they leave the heading no room a reader's gap from them. Such a dial grows where it stands
    // until they do, as far as the frame holds it.
    const auto texts_of = [&](const Dial& d) {
        const float m = d.g;
        const float letters = letter_radius(0.3f * m, 0.335f * m, 0.014f * m, 0.09f * m, bold);
        auto cards = cardinal_runs(d, letters, 0.09f * m, bold, {1, 1, 1, 0.55f * op}, {1, 1, 1, 0.55f * op});
        auto plan = plan_heading(
            d, cards,
            make_run(t.degrees, {d.cx, d.cy - 0.02f * m}, {1, 1, 1, 0.95f * op}, 0.22f * m, bold, HAlign::Center, VAlign::Center),
            make_run(t.point, {d.cx, d.cy + 0.165f * m}, {1, 1, 1, 0.95f * op}, 0.09f * m, bold, HAlign::Center, VAlign::Center),
            true);
        return std::pair{std::move(cards), std::move(plan)};
    };
    CompassArgs at = a;
    auto texts = texts_of(dial_of(at));
    const float letter_size = 0.09f * dial_of(a).g;
    if (!texts.second.apart && !std::isnan(a.rect.w) && readable_size(letter_size, bold) > letter_size + 1e-3f)
        for (float grow = 1.05f, most = growth_limit(frame, a.rect); grow <= most + 1e-3f; grow += 0.05f) {
            at.rect = grown_within(frame, a.rect, grow);
            texts = texts_of(dial_of(at));
            if (texts.second.apart) break;
        }
    const auto d = dial_of(at);
    const float m = d.g;
    const auto pal = AccentPalette::from_accent(a.context->gradient_accent_color);
    const Rgba A = pal.accent, B = pal.accent_secondary;
    const float deg = std::numbers::pi_v<float> / 180.0f;
    for (const auto& [width, alpha] : {std::pair{0.1f * m, 0.2f * op}, std::pair{0.04f * m, op}}) {
        // Each opaque piece runs 2 degrees into the next, so that no seam shows their casing
        // through; the glow's pieces only meet, or they would glow twice there.
        const float run_on = alpha < op ? 0.0f : 2.0f;
        for (int i = 0; i < 60; ++i) {
            const float f = static_cast<float>(2 * i + 1) / 120.0f;
            const float s = 2.0f * std::fmin(f, 1.0f - f);
            const float b0 = 6.0f * static_cast<float>(i);
            PathBuilder arc;
            arc.arc({d.cx, d.cy}, 0.4f * m, (b0 - d.heading - 90.0f) * deg, (b0 + 6.0f + run_on - d.heading - 90.0f) * deg);
            frame.stroke(std::move(arc).build(),
                         Stroke{{A.r + (B.r - A.r) * s, A.g + (B.g - A.g) * s, A.b + (B.b - A.b) * s, alpha}, width});
        }
    }
    for (int i = 0; i < 4; ++i) {
        const float b = 90.0f * static_cast<float>(i);
        frame.stroke(Path::line(d.at(b, 0.38f * m), d.at(b, 0.335f * m)),
                     Stroke{{1, 1, 1, 0.85f * op}, 0.014f * m, LineCap::Round});
    }
    frame.fill(compass_marker_path(d.cx, 0.0225f * m, d.cy - 0.435f * m, d.cy - 0.385f * m), {1, 1, 1, 0.95f * op});
    draw_heading(frame, texts.first, texts.second);
}

void draw_compass_variant2(DrawTarget& frame, const CompassArgs& a) {
    const auto d = dial_of(a);
    const float al = a.opacity, g = d.g, r = 0.015f * g;
    const Rgba accent = rgb(a.context->accent_color, al);
    // Every lamp stands 3:1 off its dark casing: the unlit ones at 0.8 (not 0.55) and the lit ones'
    // halo at 0.65 (not 0.45), or the accent's halo sinks into the casing.
    for (int i = 0; i < 36; ++i) {
        const bool cardinal = i % 9 == 0;
        const Rgba c = i == 0 ? accent : (cardinal ? Rgba{1, 1, 1, 0.95f * al} : Rgba{0.55f, 0.6f, 0.55f, 0.8f * al});
        const PointF p = d.at(static_cast<float>(i) * 10.0f, 0.42f * g);
        frame.fill(Path::circle(p, 1.1f * r), {0.2f, 0.2f, 0.22f, 0.4f * al});
        if (cardinal) frame.fill(Path::circle(p, 1.9f * r), rgb(c, 0.65f * al));
        frame.fill(Path::circle(p, r), c);
        if (cardinal) frame.stroke(Path::circle(p, r), Stroke{{1, 1, 1, 0.85f * al}, 0.25f * r});
    }
    const Font bold = bold_font(*a.context, "Inter");
    const float letters = letter_radius(0.3f * g, 0.39f * g, 0.0f, 0.085f * g, bold);
    frame.fill(compass_marker_path(d.cx, 0.0225f * g, d.cy - 0.475f * g, d.cy - 0.425f * g), accent);
    const auto t = heading_texts(a.has_heading, a.heading);
    card_and_heading(
        frame, d, cardinal_runs(d, letters, 0.085f * g, bold, accent, {0.9f, 0.95f, 0.9f, 0.55f * al}),
        make_run(t.degrees, {d.cx, d.cy - 0.02f * g}, {0.9f, 0.95f, 0.9f, 0.95f * al}, 0.21f * g,
                 Font{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal}, HAlign::Center, VAlign::Center),
        make_run(t.point, {d.cx, d.cy + 0.16f * g}, {0.9f, 0.95f, 0.9f, 0.95f * al}, 0.085f * g, bold, HAlign::Center,
                 VAlign::Center),
        true);
}

void draw_compass_variant3(DrawTarget& frame, const CompassArgs& a) {
    const auto d = dial_of(a);
    const float op = a.opacity, m = d.g;
    if (a.dark_background) frame.fill(Path::rectangle(a.rect), {0, 0, 0, 0.6f * op});
    const auto& P = palette_by_id(a.context->palette_id);
    PointF oct[8];
    for (int i = 0; i < 8; ++i) oct[i] = d.at(45.0f * static_cast<float>(i), 0.42f * m);
    frame.stroke(compass_rose_path(oct), Stroke{{0.78f, 0.78f, 0.82f, 0.85f * op}, 0.014f * m});
    // The intercardinal ticks as opaque as the bezel they cross (not 0.55): thin as they are, they
    // stand 3:1 off their casing.
    for (const float b : {45.0f, 135.0f, 225.0f, 315.0f})
        frame.stroke(Path::line(d.at(b, 0.42f * m), d.at(b, 0.39f * m)), Stroke{{0.88f, 0.88f, 0.9f, 0.85f * op}, 0.01f * m});
    for (int i = 0; i < 4; ++i) {
        const float b = 90.0f * static_cast<float>(i);
        frame.stroke(Path::line(d.at(b, 0.42f * m), d.at(b, 0.385f * m)),
                     Stroke{P.color_at(i == 0 ? 0.6f : 0.0f, op), 0.022f * m});
    }
    const Font orbitron = bold_font(*a.context, "Orbitron");
    const float letters = letter_radius(0.32f * m, 0.385f * m, 0.022f * m, 0.105f * m, orbitron);
    const float s = 0.04f * m, y1 = d.cy - 0.475f * m, y2 = d.cy - 0.42f * m;
    frame.fill(compass_pointer_path(d.cx, y1, s, y2), P.color_at(1.0f, op));
    frame.stroke(compass_pointer_highlight_path(d.cx, y1, s, y2), Stroke{{1, 1, 1, 0.85f * op}, 0.2f * s});
    const auto t = heading_texts(a.has_heading, a.heading);
    card_and_heading(frame, d,
                     cardinal_runs(d, letters, 0.105f * m, orbitron, P.color_at(0.6f, op), {0.88f, 0.88f, 0.9f, 0.55f * op}),
                     make_run(t.degrees, {d.cx, d.cy - 0.02f * m}, P.color_at(0.6f, 0.95f * op), 0.23f * m,
                              bold_font(*a.context, "Rajdhani"), HAlign::Center, VAlign::Center),
                     make_run(t.point, {d.cx, d.cy + 0.175f * m}, {0.88f, 0.88f, 0.9f, 0.95f * op}, 0.09f * m, orbitron,
                              HAlign::Center, VAlign::Center),
                     true);
}

namespace {

void draw_compass_style(DrawTarget& frame, style::CompassStyle style, const CompassArgs& a) {
    switch (style) {
        case style::CompassStyle::GradientRing: return draw_compass_variant1(frame, a);
        case style::CompassStyle::SegmentedLed: return draw_compass_variant2(frame, a);
        case style::CompassStyle::Cyberpunk: return draw_compass_variant3(frame, a);
        case style::CompassStyle::Modern: break;
    }
    draw_compass_default(frame, a);
}

// On a small upright or square file the card's letters, raised to stay legible, leave a dial laid
// out in proportion no room for its heading a reader's gap from them: the dial grows where it
// stands until they do, as far as the frame holds it (the gradient ring's always does).
bool grows_for_its_card(const DrawTarget& frame, style::CompassStyle style) {
    if (style == style::CompassStyle::GradientRing) return false;
    const auto file = file_frame_lines();
    const RectF room = layout_room(frame);
    return file && file->lines > 0.0f && file->lines < 1080.0f && room.w <= room.h;
}

}  // namespace

void draw_compass(DrawTarget& frame, style::CompassStyle style, const CompassArgs& a) {
    if (!(a.opacity > 0.0f) || !a.context) return;
    CompassArgs at = a;
    if (grows_for_its_card(frame, style) && !std::isnan(a.rect.w)) {
        const auto apart_at = [&](const CompassArgs& args) {
            InkExtent probe(frame.size());
            last_card_apart = true;
            draw_compass_style(probe, style, args);
            return last_card_apart;
        };
        // Where no growth the frame holds sets them apart, the dial keeps its size.
        if (!apart_at(at))
            for (float grow = 1.05f, most = growth_limit(frame, a.rect); grow <= most + 1e-3f; grow += 0.05f) {
                CompassArgs grown = a;
                grown.rect = grown_within(frame, a.rect, grow);
                if (apart_at(grown)) {
                    at = grown;
                    break;
                }
            }
    }
    draw_compass_style(frame, style, at);
}

}  // namespace corvanta::compositor::drawing
