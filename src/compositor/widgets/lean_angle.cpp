#include "compositor/widgets/lean_angle.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/instrument_shapes.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/widgets/gauge_paths.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::lean_angle {
namespace {

constexpr float kDegToRad = 0.017453292f;

bool finite(std::optional<double> v) { return v && std::isfinite(*v); }

float size_ref(const RectF& r) { return std::isnan(r.w) ? r.h : std::fmin(r.w, r.h); }

PointF on_circle(PointF c, float r, float deg) {
    return {c.x + r * std::cos(deg * kDegToRad), c.y + r * std::sin(deg * kDegToRad)};
}

Rgba white(float a) { return {1, 1, 1, a}; }

// The unlit scale of the looks drawn straight over the footage: opaque enough to carry the dark
// casing of every light mark, so it reads over snow as over a dark road (at an eighth it took the
// footage's colour); the lit arc and the needle stay the brighter marks on it.
constexpr float kBareScaleAlpha = 0.45f;

// What every look derives from the rectangle: size reference, dial centre and radius, font and accent.
struct Dial {
    float x, y, w, h, S;
    PointF C;
    float R;
    Font font;
    Rgba accent;
};

Dial dial_of(const RectF& r, float centre_y, float radius, const ElementStyleContext& style, float opacity) {
    const float S = size_ref(r);
    return {r.x,
            r.y,
            r.w,
            r.h,
            S,
            {r.x + 0.5f * r.w, r.y + centre_y * r.h},
            radius * S,
            plain_font(style),
            times_alpha(style.accent_color, opacity)};
}

}  // namespace

std::string angle_text(std::optional<double> lean) {
    if (!finite(lean)) return "--\u00B0";
    return fmt::format("{}\u00B0", saturating_cast<std::int64_t>(std::nearbyint(std::fabs(*lean))));
}

std::string side_text(std::optional<double> lean) {
    if (!finite(lean)) return "--";
    if (*lean < -0.5) return "L";
    if (*lean > 0.5) return "R";
    return "CENTER";
}

float screen_angle(double lean) { return static_cast<float>(std::clamp(lean, -60.0, 60.0)) - 90.0f; }

void fill_text(DrawTarget& frame, std::string text, float x, float y, float size, const Font& font, const Rgba& colour) {
    draw_label(frame, std::move(text), x, y, size, font, colour, HAlign::Center);
}

namespace {

// Where the lean, its side and the maximum stand under the pivot, centre lines, and the lean's size.
struct Stack {
    float lean, side, max, lean_size;
};

// The texts where the panel's proportions put them, or further apart where texts raised to stay
// legible would leave their casings less than a reader's gap between them; the stack rises toward
// the pivot, then the lean (the one text with size to spare) shrinks, so that the maximum keeps the
// same gap from the panel's foot. Laid out by the widest inks the texts take, so they do not move
// with the values.
Stack text_stack(PointF C, float s, float foot, const Font& font) {
    const float gap = legible_px(2.0f * Casing{}.reach + 4.0f) + 1.0f;
    const float lowest = foot - legible_px(Casing{}.reach + 4.0f) - 1.0f;
    // The pivot's dot is a mark, not a text: the lean keeps the gap two inks keep from it.
    const float highest = C.y + 0.025f * s + legible_px(2.0f * Casing{}.reach + 2.0f) + 1.0f;
    // The top and bottom of a run's ink about its centre line.
    const auto ink_of = [&](const char* text, float size) {
        TextRun run;  // as draw_label sets it
        run.content = text;
        run.position = {C.x, 0.0f};
        run.size = size;
        run.font = font;
        run.h_align = HAlign::Center;
        run.v_align = VAlign::Center;
        const auto ink = readable_ink(run);
        return ink ? std::pair{ink->y, ink->y + ink->h} : std::pair{0.0f, 0.0f};
    };
    const auto side_ink = ink_of("L", 0.075f * s), max_ink = ink_of("MAX 88\u00B0", 0.07f * s);
    Stack best{};
    for (int step = 0; step <= 10; ++step) {
        const float size = 0.18f * s * (1.0f - 0.05f * static_cast<float>(step));
        const auto lean_ink = ink_of("88\u00B0", size);
        Stack at{C.y + 0.13f * s, C.y + 0.26f * s, C.y + 0.345f * s, size};
        at.side = std::fmax(at.side, at.lean + lean_ink.second + gap - side_ink.first);
        at.max = std::fmax(at.max, at.side + side_ink.second + gap - max_ink.first);
        // Over the foot: the stack rises as far as the pivot leaves room.
        const float over = std::fmin(at.max + max_ink.second - lowest, at.lean + lean_ink.first - highest);
        if (over > 0.0f) at.lean -= over, at.side -= over, at.max -= over;
        best = at;
        if (at.max + max_ink.second <= lowest) break;
    }
    return best;
}

}  // namespace

void draw_lean_angle_modern(DrawTarget& frame, const RectF& rect, std::optional<double> lean, std::optional<double> max,
                            float opacity, const ElementStyleContext& style, bool dark_background) {
    if (!visible_opacity(opacity)) return;
    // A panel too small for its smallest text (the maximum) to stay legible grows where it stands,
    // so the texts stacked under the pivot keep their room.
    const RectF grown = legible_layout(frame, rect, 0.07f * size_ref(rect), plain_font(style));
    // Named copies, not a structured binding: the layer's lambda captures them.
    const Dial dial = dial_of(grown, 0.6f, 0.36f, style, opacity);
    const float x = dial.x, y = dial.y, w = dial.w, h = dial.h, s = dial.S, R = dial.R;
    const PointF C = dial.C;
    const Font& font = dial.font;
    const Rgba accent = dial.accent;

    // The panel, the title, the scale and its centre tick stay put.
    draw_static_layer(frame, StaticLayer::Dial, [&](DrawTarget& target) {
        if (dark_background) {
            const Path panel = rounded_rect_path(x, y, w, h, std::fmin(0.075f * h, std::fmin(w / 2, h / 2)));
            target.fill(panel, {0, 0, 0, 0.72f * opacity});
            target.stroke(panel, Stroke{white(0.10f * opacity), 1.0f});
        }
        fill_text(target, "LEAN ANGLE", C.x, y + 0.14f * h, 0.075f * s, font, white(0.5f * opacity));
        // The unlit scale at 0.4 white: at 0.18 it stood 1.6:1 from the black card, a track the
        // reader could not follow; the lit arc and the ticks stay the brighter marks on it.
        target.stroke(arc_path(C, R, -150.0f, 40, -30.0f), Stroke{white(0.4f * opacity), 0.028f * s, LineCap::Round});
        draw_tick(target, C.x, C.y, R, -90.0f, s, white(0.5f), opacity);
    });
    if (finite(max) && *max > 0.0) {
        const float m = static_cast<float>(std::fmin(*max, 60.0));
        draw_tick(frame, C.x, C.y, R, -90.0f - m, s, white(0.68f), opacity);
        draw_tick(frame, C.x, C.y, R, -90.0f + m, s, white(0.68f), opacity);
    }
    if (finite(lean)) {
        const float a = screen_angle(*lean);
        frame.stroke(arc_path(C, R, std::fmin(-90.0f, a), 24, std::fmax(-90.0f, a)), Stroke{accent, 0.038f * s, LineCap::Round});
        frame.stroke(line_path(C, on_circle(C, 0.9f * R, a)), Stroke{accent, 0.026f * s, LineCap::Round});
        frame.fill(Path::circle(C, 0.025f * s), accent);
    }
    // The texts stand below the pivot: the needle swings above it, from the pivot to the scale.
    const Stack at = text_stack(C, s, y + h, font);
    fill_text(frame, angle_text(lean), C.x, at.lean, at.lean_size, font, white(0.9f * opacity));
    fill_text(frame, side_text(lean), C.x, at.side, 0.075f * s, font, accent);
    const std::string max_text = finite(max) ? fmt::format("MAX {}\u00B0", round_half_away_i64(std::fabs(*max))) : "MAX --\u00B0";
    fill_text(frame, max_text, C.x, at.max, 0.07f * s, font, white(0.5f * opacity));
}

void draw_cyberpunk(DrawTarget& frame, const RectF& rect, std::optional<double> lean, float opacity,
                    const ElementStyleContext& style) {
    if (!visible_opacity(opacity)) return;
    const auto [x, y, w, h, S, C, R, font, accent] = dial_of(rect, 0.6f, 0.36f, style, opacity);

    frame.stroke(arc_path(C, R, -150.0f, 40, -30.0f), Stroke{white(kBareScaleAlpha * opacity), 0.02f * S, LineCap::Round});
    for (float deg : {-150.0f, -120.0f, -90.0f, -60.0f, -30.0f})
        frame.stroke(line_path(on_circle(C, 0.9f * R, deg), on_circle(C, 1.06f * R, deg)),
                     Stroke{white(kBareScaleAlpha * opacity), 0.012f * S});
    if (finite(lean)) {
        const float a = screen_angle(*lean);
        const PointF tip = on_circle(C, 0.95f * R, a);
        frame.stroke(line_path(C, tip), Stroke{times_alpha(accent, 0.2f), 0.06f * S, LineCap::Round});
        frame.stroke(line_path(C, tip), Stroke{accent, 0.022f * S, LineCap::Round});
        frame.fill(Path::circle(C, 0.03f * S), accent);
    }
    // Below the pivot, out of the needle's swing.
    fill_text(frame, angle_text(lean), C.x, C.y + 0.14f * S, 0.2f * S, font, white(0.9f * opacity));
    fill_text(frame, side_text(lean), C.x, C.y + 0.29f * S, 0.075f * S, font, accent);
}

void draw_minimal(DrawTarget& frame, const RectF& rect, std::optional<double> lean, float opacity,
                  const ElementStyleContext& style) {
    if (!visible_opacity(opacity)) return;
    const auto [x, y, w, h, S, C, R, font, accent] = dial_of(rect, 0.58f, 0.38f, style, opacity);
    frame.stroke(arc_path(C, R, -150.0f, 40, -30.0f), Stroke{white(kBareScaleAlpha * opacity), 0.022f * S, LineCap::Round});
    if (finite(lean)) {
        const float a = screen_angle(*lean);
        frame.stroke(arc_path(C, R, std::fmin(-90.0f, a), 24, std::fmax(-90.0f, a)),
                     Stroke{times_alpha(style.accent_color, opacity), 0.032f * S, LineCap::Round});
    }
    fill_text(frame, angle_text(lean), C.x, C.y, 0.24f * S, plain_font(style), white(0.92f * opacity));
}

void draw_lean_angle(DrawTarget& frame, const RectF& rect, std::optional<double> lean, std::optional<double> max, float opacity,
                     style::LeanAngleStyle look, const ElementStyleContext& style, bool dark_background) {
    switch (look) {
        case style::LeanAngleStyle::Minimal: return draw_minimal(frame, rect, lean, opacity, style);
        case style::LeanAngleStyle::Cyberpunk: return draw_cyberpunk(frame, rect, lean, opacity, style);
        case style::LeanAngleStyle::Modern: break;
    }
    draw_lean_angle_modern(frame, rect, lean, max, opacity, style, dark_background);
}

}  // namespace corvanta::compositor::drawing::lean_angle
