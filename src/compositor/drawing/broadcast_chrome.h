#pragma once
// The kit the broadcast-style cards are built from: a dark rounded card with a faint rim, a colour
// swatch, a semibold value text, a divider, a three-state delta indicator and a label cut. The
// pieces keep no state; callers lay out and pass frame pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing::broadcast_chrome {

// Values above Down draw as Down.
enum class DeltaTrend : std::uint8_t { Up = 0, Level = 1, Down = 2 };

// The most characters a cut keeps: a label from a file never costs more than this to lay out.
inline constexpr std::size_t max_label_chars = 256;

// The label when it has at most `budget` characters (Unicode scalar values), else its first
// max(budget - 1, 1) characters and "…". Invalid UTF-8 bytes come back as U+FFFD each, and the
// budget is limited to max_label_chars.
[[nodiscard]] std::string truncate_with_ellipsis(std::string_view label, std::size_t budget);

// Rounded card with radius min(r, w / 2, h / 2) (NaN r ignored) and a white rim at 0.14 x fill alpha.
void draw_card(DrawTarget& frame, float x, float y, float w, float h, float r, const Rgba& fill);
// Square of side s, radius s / 4, white rim at 0.35 x colour alpha.
void draw_accent_swatch(DrawTarget& frame, float x, float y, float s, const Rgba& colour);
// One run in Inter semibold, line height 1.2, never wrapping.
void draw_value_text(DrawTarget& frame, std::string_view text, float x, float y, const Rgba& colour, float size, HAlign h_align,
                     VAlign v_align);
void draw_delta_indicator(DrawTarget& frame, DeltaTrend trend, float cx, float cy, float s, float alpha);
void draw_divider(DrawTarget& frame, float x1, float y1, float x2, float y2, const Rgba& colour, float width);

// Other widget texts name the same pieces this way.
inline void draw_accent_bar(DrawTarget& frame, float x, float y, float s, const Rgba& colour) {
    draw_accent_swatch(frame, x, y, s, colour);
}
inline void draw_header(DrawTarget& frame, std::string_view text, float x, float y, const Rgba& colour, float size,
                        HAlign h_align, VAlign v_align) {
    draw_value_text(frame, text, x, y, colour, size, h_align, v_align);
}
inline void draw_footer(DrawTarget& frame, float x1, float y1, float x2, float y2, const Rgba& colour, float width) {
    draw_divider(frame, x1, y1, x2, y2, colour, width);
}

}  // namespace corvanta::compositor::drawing::broadcast_chrome
