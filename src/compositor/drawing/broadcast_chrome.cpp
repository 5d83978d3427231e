/*
 * Draws the small pieces of broadcast-style cards by building a path or a text run and handing it
 * to the DrawTarget, and shortens labels to a character budget. The functions are independent of
 * each other and can be called in any order, later pieces painting over earlier ones.
 */
#include "compositor/drawing/broadcast_chrome.h"

#include <algorithm>
#include <cmath>

#include "compositor/drawing/instrument_shapes.h"
#include "compositor/drawing/shapes.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::broadcast_chrome {

namespace {
constexpr Rgba white(float alpha) { return {1.0f, 1.0f, 1.0f, alpha}; }
}  // namespace

std::string truncate_with_ellipsis(std::string_view label, std::size_t budget) {
    // Limiting the budget first keeps 4 * (budget + 1) from overflowing and the prefix to at most
    // 1028 bytes.
    budget = std::min(budget, max_label_chars);
    // A scalar value takes at most four bytes, so this prefix still shows whether the label has
    // more than `budget` characters without reading all of a very long one.
    const std::string_view head = label.substr(0, std::min(label.size(), 4 * (budget + 1)));
    // The size test matters because a prefix within budget says nothing about the bytes cut off
    // after it.
    if (utf8_scalar_count(head) <= budget && head.size() == label.size()) return utf8_lossy(label);
    // The test for 0 stops the unsigned subtraction from wrapping. A budget of 5 keeps 4
    // characters plus the ellipsis, while 0 and 1 both keep one.
    const std::size_t keep = std::max<std::size_t>(budget > 0 ? budget - 1 : 0, 1);
    std::string out = utf8_take(head, keep);
    out += "\u2026";
    return out;
}

void draw_card(DrawTarget& frame, float x, float y, float w, float h, float r, const Rgba& fill) {
    const Path outline = rounded_rect_clamped(x, y, w, h, r);
    frame.fill(outline, fill);
    // Stroked after the fill so the rim stays visible. It fades with the card: a fill alpha of 0.5
    // gives a rim alpha of 0.07.
    frame.stroke(outline, Stroke(white(0.14f * fill.a), 1.0f));
}

void draw_accent_swatch(DrawTarget& frame, float x, float y, float s, const Rgba& colour) {
    const Path outline = rounded_rect_path(x, y, s, s, std::fmin(0.25f * s, s / 2.0f));
    frame.fill(outline, colour);
    frame.stroke(outline, Stroke(white(0.35f * colour.a), 1.0f));
}

void draw_value_text(DrawTarget& frame, std::string_view text, float x, float y, const Rgba& colour, float size, HAlign h_align,
                     VAlign v_align) {
    TextRun run;
    run.content = std::string(text);
    run.position = {x, y};
    run.colour = colour;
    run.size = size;
    // The run only borrows the family name, so it must outlive the call, as a literal does.
    run.font = Font::named("Inter", FontWeight::SemiBold);
    run.h_align = h_align;
    run.v_align = v_align;
    frame.fill_text(run);
}

void draw_delta_indicator(DrawTarget& frame, DeltaTrend trend, float cx, float cy, float s, float alpha) {
    switch (trend) {
        case DeltaTrend::Up: frame.fill(delta_up_path(cx, cy, s), {0.3f, 0.8f, 0.4f, alpha}); return;
        case DeltaTrend::Level:
            // A flat bar centred on (cx, cy): s = 100 gives 64 by 11 with radius 5.5, half the
            // height, so its ends are round.
            frame.fill(rounded_rect_path(cx - 0.32f * s, cy - 0.055f * s, 0.64f * s, 0.11f * s, 0.055f * s),
                       {0.7f, 0.7f, 0.72f, alpha});
            return;
        default: frame.fill(delta_down_path(cx, cy, s), {0.9f, 0.35f, 0.35f, alpha}); return;
    }
}

void draw_divider(DrawTarget& frame, float x1, float y1, float x2, float y2, const Rgba& colour, float width) {
    frame.stroke(line_path({x1, y1}, {x2, y2}), Stroke(colour, width));
}

}  // namespace corvanta::compositor::drawing::broadcast_chrome
