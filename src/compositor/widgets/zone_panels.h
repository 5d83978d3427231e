#pragma once
// Pieces the heart-rate and power zone widgets share: the panel that asks for a missing threshold
// and the cyberpunk zone tag with its segment bar.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"

namespace corvanta::compositor::drawing {

// A dark rounded panel with a white title above the hint in the context's accent colour.
void draw_zone_prompt(DrawTarget& frame, const RectF& rect, float opacity, const ElementStyleContext& context,
                      std::string_view title, std::string_view hint);

struct CyberpunkZoneCard {
    std::uint8_t zone = 1;
    Rgba zone_colour;
    float percent = 0.0f;  // share of the threshold; the bar is full at 150
    std::string share_text;
    std::string detail_text;
};
// Square dark background when asked, "Z<n>", the share, the detail line and a bar of small
// segments running from the palette's start colour to its end.
void draw_cyberpunk_zone_card(DrawTarget& frame, const RectF& rect, const CyberpunkZoneCard& card, float opacity,
                              bool dark_background, const ElementStyleContext& context);

// The texts and zone bar of the modern and gradient-ring zone cards.
struct ZoneCard {
    std::string_view title;           // its icon replaces it with Icon Labels
    std::string_view threshold;       // "MAX", "FTP"
    std::string_view threshold_icon;  // SVG drawn in place of the threshold label
    std::string_view unit;
    std::string zone_name;
    std::string value;
    std::string percent;
    std::uint8_t zone = 1;  // 1-based index into `colours`
    std::span<const Rgba> colours;
};
void draw_zone_card_modern(DrawTarget& frame, const RectF& rect, const ZoneCard& card, float opacity,
                           const ElementStyleContext& context, bool dark_background, bool bold_labels, bool icon_labels);
// `accent` is the source of the card's accent palette.
void draw_zone_card_gradient_ring(DrawTarget& frame, const RectF& rect, const ZoneCard& card, float opacity,
                                  const ElementStyleContext& context, bool dark_background, Rgba accent, bool bold_labels,
                                  bool icon_labels);

// A dark instrument panel with pale labels, an amber unit and one lamp per zone, the lower ones dimmed.
void draw_zone_card_led(DrawTarget& frame, const RectF& rect, const ZoneCard& card, float opacity,
                        const ElementStyleContext& context, bool bold_labels, bool icon_labels);

}  // namespace corvanta::compositor::drawing
