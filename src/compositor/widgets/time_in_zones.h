#pragma once
// The time-in-zones widget: seconds spent so far in each of the seven power zones, one row per zone.
#include <optional>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "telemetry/profiles/zone_profile.h"

namespace corvanta::compositor::drawing {

struct TimeInZonesLook {
    style::MetricStyle style = style::MetricStyle::Modern;
    const ElementStyleContext* context = nullptr;  // font and gradient accent; the default context when null
    Rgba message_colour{1.0f, 0.42f, 0.208f, 1.0f};
    bool dark_background = true;
};

// `ftp` 0 or below means not set; no sample reads "--".
void draw_time_in_zones(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::ZoneReading>& sample, float ftp,
                        float opacity, const TimeInZonesLook& look);
void draw_time_in_zones_modern(DrawTarget& frame, const RectF& rect, const telemetry::ZoneReading& sample, float opacity,
                               bool dark_background, const ElementStyleContext& context);
void draw_time_in_zones_gradient_ring(DrawTarget& frame, const RectF& rect, const telemetry::ZoneReading& sample, float opacity,
                                      bool dark_background, const ElementStyleContext& context);
// A dark instrument panel whose bars are ten lamps each.
void draw_time_in_zones_segmented_led(DrawTarget& frame, const RectF& rect, const telemetry::ZoneReading& sample, float opacity,
                                      const ElementStyleContext& context);
// Seven rows of lit segments; with a current zone its name and share large at the right.
void draw_time_in_zones_cyberpunk(DrawTarget& frame, const RectF& rect, const telemetry::ZoneReading& sample, float opacity,
                                  bool dark_background, const ElementStyleContext& context);
// Thin bars, each with its zone's label and time on its line, under the title: the card of a small
// square file, its texts at the file's least size. As wide as `rect` or its lines, its top at the rect's.
void draw_time_in_zones_compact(DrawTarget& frame, const RectF& rect, const telemetry::ZoneReading& sample, float opacity,
                                bool dark_background, const ElementStyleContext& context);
// The text with a faint bleed 1.2 and 0.6 px below it when `bleed` is above 0; vertically centred.
void draw_led_glow_text(DrawTarget& frame, std::string_view text, float x, float y, Rgba colour, float size, float opacity,
                        HAlign align, float bleed, const Font& font);
// "--" is drawn in the label grey, any other message in `message_colour`.
void draw_time_in_zones_placeholder(DrawTarget& frame, const RectF& rect, float opacity, std::string_view message,
                                    Rgba message_colour, const ElementStyleContext& context);

// min(seconds / busiest, 1) with the busiest the largest of 0 and every zone's seconds; 0 when that is 0.
[[nodiscard]] float zone_bar_fraction(const telemetry::ZoneReading& sample, std::size_t zone_index);

}  // namespace corvanta::compositor::drawing
