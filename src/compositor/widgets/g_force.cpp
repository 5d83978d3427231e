#include "compositor/widgets/g_force.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <numbers>
#include <optional>
#include <string>

#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"

namespace corvanta::compositor::drawing {
namespace {

constexpr int kLeds = 36;
// The rings', cross's and corner marks' alpha: opaque enough that they carry the dark casing of
// every light mark, so they hold over snow as over a dark road.
constexpr float kRingAlpha = 0.55f;
constexpr float kUnlitShade = 0.45f;

struct Frame {
    float cx, cy, m, g;
};

Frame frame_of(const RectF& r, float scale) {
    const float m = std::isnan(r.w) ? r.h : std::fmin(r.w, r.h);
    return {r.x + r.w / 2, r.y + r.h / 2, m, std::fmax(scale, 0.1f)};
}

float magnitude(const GForceReading& r) { return std::sqrt(r.lateral * r.lateral + r.longitudinal * r.longitudinal); }

Rgba white(float a) { return {1, 1, 1, a}; }

void line(DrawTarget& f, PointF a, PointF b, Rgba c, float width) { f.stroke(line_path(a, b), Stroke{c, width}); }
void ring(DrawTarget& f, PointF c, float r, Rgba colour, float width) { f.stroke(Path::circle(c, r), Stroke{colour, width}); }
void disc(DrawTarget& f, PointF c, float r, Rgba colour) { f.fill(Path::circle(c, r), colour); }

// With `outline` (the alpha factor of the run), a text drawn straight over the footage gets the
// thin dark outline that keeps it legible over bright footage.
void centred(DrawTarget& f, std::string_view content, float x, float y, float size, Rgba colour, const Font& font,
             HAlign h = HAlign::Center, std::optional<float> outline = std::nullopt) {
    if (outline)
        fill_text_outlined(f, make_run(std::string(content), {x, y}, colour, size, font, h), *outline);
    else
        draw_text(f, content, x, y, colour, size, font, h, VAlign::Center);
}

// The total `dy` below the centre (or on it), or "--" on the centre without a reading.
struct TotalText {
    float dy, size;
    Rgba colour;
    float dash_size, dash_alpha;
};
void total_or_dashes(DrawTarget& f, const GForceReading& r, PointF c, const TotalText& t, const Font& font,
                     std::optional<float> outline = std::nullopt) {
    if (r.present)
        centred(f, g_force_value_text(r), c.x, c.y + t.dy, t.size, t.colour, font, HAlign::Center, outline);
    else
        centred(f, "--", c.x, c.y, t.dash_size, white(t.dash_alpha), font, HAlign::Center, outline);
}

// Straight lines from the centre to `len`, right, left, down and up.
void crosshair(DrawTarget& f, PointF c, float from, float len, const Stroke& s) {
    const PointF dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto d : dirs) f.stroke(line_path({c.x + d.x * from, c.y + d.y * from}, {c.x + d.x * len, c.y + d.y * len}), s);
}

}  // namespace

std::string g_force_value_text(const GForceReading& reading) {
    const float total = magnitude(reading);
    if (!std::isfinite(total)) return "--";
    return fmt::format("{:.1f} g", std::round(total * 10.0f) / 10.0f);
}

PointF g_force_dot(PointF centre, float r, const GForceReading& reading, float scale) {
    const float g = std::fmax(scale, 0.1f);
    const float lat = std::clamp(finite_or_zero(reading.lateral), -g, g);
    const float lon = std::clamp(finite_or_zero(reading.longitudinal), -g, g);
    return {centre.x + lat / g * r, centre.y - lon / g * r};
}

Rgba g_force_level_colour(const GForceReading& reading, float scale, const ElementStyleContext& style) {
    const float ratio = std::fmin(1.4f, magnitude(reading) / std::fmax(scale, 0.1f));
    if (ratio >= 0.9f) return style.danger;
    if (ratio >= 0.7f) return style.warning;
    return style.accent_color;
}

GForceLeds g_force_leds(const GForceReading& reading, float scale, const ElementStyleContext& style) {
    if (!reading.present) return {0, style.accent_color};
    const float u = magnitude(reading) / std::fmax(scale, 0.1f);
    if (!std::isfinite(u)) return {0, style.accent_color};
    if (u > 1.0f) return {kLeds, style.danger};
    const int lit = static_cast<int>(std::lround(kLeds * std::fmax(u, 0.0f)));
    const Rgba colour = u >= 0.9f ? style.danger : u >= 0.7f ? style.warning : style.accent_color;
    return {lit, colour};
}

void draw_g_force_modern(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                         const ElementStyleContext& style) {
    if (!visible_opacity(opacity)) return;
    // Named copies, not a structured binding: the layer's lambda captures them.
    const Frame f = frame_of(rect, scale);
    const float cx = f.cx, cy = f.cy, g = f.g;
    const float R = 0.4f * f.m;
    const PointF c{cx, cy};
    const Font font = plain_font(style);
    // The title over the dial, the scale beside the outer ring up to its right and the total under
    // it: their letters (as drawn, raised to stay legible) keep 4 px from the ring's casing, counted
    // from the stroke's edge with a pixel's smoothing either side.
    const float title_size = 0.13f * R, scale_size = 0.11f * R, total_size = 0.16f * R;
    // The figures stand far enough apart that each keeps its own outline and casing: cased
    // together, the point of "1.5 g" sank between its figures and read "15 g".
    const auto apart = [&](TextRun run) {
        run.tracking = legible_px(2.0f * Casing{}.reach + 1.0f) * run.size / readable_size(run.size, font);
        return run;
    };
    const float clear = R + 0.5f + legible_px(Casing{}.reach + 4.0f) + 2.0f;
    float title_y = cy - 1.18f * R;
    if (const auto ink =
            readable_ink(make_run("G-FORCE", {cx, title_y}, white(1), title_size, font, HAlign::Center, VAlign::Center)))
        title_y -= std::fmax(ink->y + ink->h - (cy - clear), 0.0f);
    float total_dy = 1.18f * R;
    if (reading.present)
        if (const auto ink = readable_ink(
                apart(make_run(g_force_value_text(reading), {cx, cy + total_dy}, white(1), total_size, font, HAlign::Center))))
            total_dy += std::fmax(cy + clear - ink->y, 0.0f);
    const std::string scale_text = fmt::format("{:.1f} g", std::round(g * 10.0f) / 10.0f);
    float scale_x = cx + clear * std::numbers::sqrt2_v<float> / 2.0f, scale_y = cy - clear * std::numbers::sqrt2_v<float> / 2.0f;
    // Its ink's corner nearest the centre moved out along the line from the centre, until it is as
    // far as the clearance.
    for (int step = 0; step < 3; ++step) {
        const auto ink = readable_ink(
            apart(make_run(scale_text, {scale_x, scale_y}, white(1), scale_size, font, HAlign::Left, VAlign::Bottom)));
        if (!ink) break;
        const float nx = std::clamp(cx, ink->x, ink->x + ink->w) - cx, ny = std::clamp(cy, ink->y, ink->y + ink->h) - cy;
        const float d = std::hypot(nx, ny);
        if (!(d > 0.0f) || d >= clear - 0.01f) break;
        scale_x += (clear - d) * nx / d;
        scale_y += (clear - d) * ny / d;
    }
    // Raised on a narrow file (a 720p upright one) it reached past the frame's edge beside a dial in
    // its corner: it stands as far up the ring's other side instead.
    HAlign scale_align = HAlign::Left;
    if (const auto ink = readable_ink(
            apart(make_run(scale_text, {scale_x, scale_y}, white(1), scale_size, font, HAlign::Left, VAlign::Bottom)))) {
        const RectF room = layout_room(frame);
        if (ink->x + ink->w > room.x + room.w && 2.0f * cx - ink->x - ink->w >= room.x) {
            scale_x = 2.0f * cx - scale_x;
            scale_align = HAlign::Right;
            // On a narrower file it comes beside the title's first letter: a word's space from it.
            const auto moved = readable_ink(
                apart(make_run(scale_text, {scale_x, scale_y}, white(1), scale_size, font, HAlign::Right, VAlign::Bottom)));
            const auto title =
                readable_ink(make_run("G-FORCE", {cx, title_y}, white(1), title_size, font, HAlign::Center, VAlign::Center));
            if (on_narrow_file() && moved && title && moved->y < title->y + title->h && title->y < moved->y + moved->h)
                scale_x -= std::fmax(moved->x + moved->w + word_space(scale_size, font) - title->x, 0.0f);
        }
    }
    // The cross, the rings and the scale stay put; only the dot and the total move.
    draw_static_layer(frame, StaticLayer::Dial, [&](DrawTarget& target) {
        line(target, {cx - R, cy}, {cx + R, cy}, white(kRingAlpha * opacity), 1.0f);
        line(target, {cx, cy - R}, {cx, cy + R}, white(kRingAlpha * opacity), 1.0f);
        for (float radius : {0.5f * R / g, R / g, R})
            if (radius > 0.0f) ring(target, c, radius, white(kRingAlpha * opacity), 1.0f);
        fill_text_outlined(target,
                           apart(make_run(scale_text, {scale_x, scale_y}, white(0.5f * opacity), scale_size, font, scale_align,
                                          VAlign::Bottom)),
                           opacity);
    });
    if (reading.present) {
        const Rgba level = g_force_level_colour(reading, g, style);
        const PointF dot = g_force_dot(c, R, reading, g);
        disc(frame, dot, 0.11f * R, times_alpha(level, 0.2f * opacity));
        disc(frame, dot, 0.045f * R, times_alpha(level, opacity));
    }
    // The look has no card: its texts lie straight over the footage.
    if (reading.present)
        fill_text_outlined(frame,
                           apart(make_run(g_force_value_text(reading), {cx, cy + total_dy}, white(0.82f * opacity), total_size,
                                          font, HAlign::Center)),
                           opacity);
    else
        total_or_dashes(frame, reading, c, {total_dy, total_size, white(0.82f * opacity), 0.25f * R, 0.5f * opacity}, font,
                        opacity);
    centred(frame, "G-FORCE", cx, title_y, title_size, white(0.82f * opacity), font, HAlign::Center, opacity);
}

void draw_g_force_segmented_led(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                                const ElementStyleContext& style) {
    if (!visible_opacity(opacity)) return;
    const auto [cx, cy, m, g] = frame_of(rect, scale);
    const float d = 0.4f * m;
    const Font font = plain_font(style);
    const GForceLeds leds = g_force_leds(reading, g, style);
    for (int i = 0; i < kLeds; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kLeds - std::numbers::pi_v<float> / 2;
        const PointF at{cx + d * std::cos(a), cy + d * std::sin(a)};
        if (i < leds.lit) {
            disc(frame, at, 0.04f * d, times_alpha(leds.colour, opacity));
            continue;
        }
        // An unlit lamp stays a dim lamp on a dark shade, so the ring shows whole over snow too.
        disc(frame, at, 0.04f * d, Rgba{0, 0, 0, kUnlitShade * opacity});
        disc(frame, at, 0.04f * d, white(0.1f * opacity));
    }
    // The cross's arms stop short of the total in the middle (as drawn, at its legible size), which
    // they would run through.
    const float total_size = readable_size(0.26f * d, font);
    const float clear = legible_px(6.0f);
    const float from_x =
        std::fmax(0.5f * d, 0.5f * text_width(reading.present ? g_force_value_text(reading) : "--", total_size, font) + clear);
    const float from_y = std::fmax(0.5f * d, 0.5f * total_size + clear);
    const Stroke arm{white(kRingAlpha * opacity), 1.0f};
    const struct { float dx, dy, from; } arms[] = {{1, 0, from_x}, {-1, 0, from_x}, {0, 1, from_y}, {0, -1, from_y}};
    for (const auto& a : arms)
        if (a.from < 0.82f * d)
            frame.stroke(line_path({cx + a.dx * a.from, cy + a.dy * a.from}, {cx + a.dx * 0.82f * d, cy + a.dy * 0.82f * d}),
                         arm);
    if (reading.present) {
        disc(frame, g_force_dot({cx, cy}, 0.82f * d, reading, g), 0.05f * d, times_alpha(leds.colour, opacity));
    }
    total_or_dashes(frame, reading, {cx, cy}, {0, 0.26f * d, white(0.82f * opacity), 0.26f * d, 0.48f * opacity}, font);
    // The title over the top lamp, its letters (as drawn, raised to stay legible) 4 px above the
    // lamp's casing at least.
    float title_y = cy - 1.2f * d;
    const float lamp_top = cy - 1.04f * d - legible_px(Casing{}.reach + 4.0f);
    if (const auto ink =
            readable_ink(make_run("G-FORCE", {cx, title_y}, white(1), 0.12f * d, font, HAlign::Center, VAlign::Center)))
        title_y -= std::fmax(ink->y + ink->h - lamp_top, 0.0f);
    centred(frame, "G-FORCE", cx, title_y, 0.12f * d, white(0.82f * opacity), font);
}

void draw_g_force_cyberpunk(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                            const ElementStyleContext& style) {
    if (!visible_opacity(opacity)) return;
    const auto [cx, cy, m, g] = frame_of(rect, scale);
    const float v = 0.4f * m;
    const Font font = plain_font(style);
    const Rgba A = style.accent_color;
    const PointF dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto dir : dirs) {
        const Path p = line_path({cx, cy}, {cx + dir.x * v, cy + dir.y * v});
        frame.stroke(p, Stroke{times_alpha(A, 0.18f * opacity), 5.0f});
        frame.stroke(p, Stroke{times_alpha(A, 0.7f * opacity), 1.5f});
    }
    const float L = 0.22f * v;
    for (auto [sx, sy] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}}) {
        const PointF corner{cx + 1.08f * v * sx, cy + 1.08f * v * sy};
        line(frame, corner, {corner.x - sx * L, corner.y}, white(kRingAlpha * opacity), 1.5f);
        line(frame, corner, {corner.x, corner.y - sy * L}, white(kRingAlpha * opacity), 1.5f);
    }
    ring(frame, {cx, cy}, v, white(kRingAlpha * opacity), 1.0f);
    if (reading.present) {
        const float ratio = std::fmin(1.4f, magnitude(reading) / g);
        const Rgba C = ratio >= 0.9f ? style.danger : A;
        const PointF dot = g_force_dot({cx, cy}, v, reading, g);
        disc(frame, dot, 0.14f * v, times_alpha(C, 0.14f * opacity));
        disc(frame, dot, 0.08f * v, times_alpha(C, 0.3f * opacity));
        disc(frame, dot, 0.045f * v, times_alpha(C, opacity));
    }
    total_or_dashes(frame, reading, {cx, cy}, {1.2f * v, 0.18f * v, times_alpha(A, opacity), 0.28f * v, 0.45f * opacity}, font);
    centred(frame, "G-FORCE", cx, cy - 1.2f * v, 0.12f * v, white(0.88f * opacity), font);
}

void draw_g_force_minimal(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                          const ElementStyleContext& style) {
    if (!visible_opacity(opacity)) return;
    const auto [cx, cy, m, g] = frame_of(rect, scale);
    const float l = 0.42f * m;
    const Font font = plain_font(style);
    crosshair(frame, {cx, cy}, 0.88f * l, l, Stroke{white(kRingAlpha * opacity), 1.5f});
    ring(frame, {cx, cy}, l, white(kRingAlpha * opacity), 1.5f);
    if (reading.present) {
        disc(frame, g_force_dot({cx, cy}, l, reading, g), 0.05f * l,
             times_alpha(g_force_level_colour(reading, g, style), opacity));
    }
    total_or_dashes(frame, reading, {cx, cy}, {1.2f * l, 0.18f * l, white(0.85f * opacity), 0.28f * l, 0.45f * opacity}, font);
}

void draw_g_force(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                  style::GForceStyle look, const ElementStyleContext& style) {
    switch (look) {
        case style::GForceStyle::SegmentedLed: return draw_g_force_segmented_led(frame, rect, reading, scale, opacity, style);
        case style::GForceStyle::Cyberpunk: return draw_g_force_cyberpunk(frame, rect, reading, scale, opacity, style);
        case style::GForceStyle::Minimal: return draw_g_force_minimal(frame, rect, reading, scale, opacity, style);
        case style::GForceStyle::Modern: break;
    }
    draw_g_force_modern(frame, rect, reading, scale, opacity, style);
}

}  // namespace corvanta::compositor::drawing
