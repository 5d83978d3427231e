#pragma once
// The text-themed looks of the zone widgets: the current value with its share of the threshold,
// the zone, and a row of small bars, one per zone; and the placeholder shown while no threshold
// is set.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::drawing {

struct ZoneReadout {
    std::string value;
    std::string_view label;
    std::string_view unit;       // may be empty
    std::string_view reference;  // name of the threshold
    std::string_view zone_name;
    std::span<const Rgba> zone_colours;  // one bar each
    Rgba zone_colour;
    float percent = 0.0f;  // value / threshold * 100
    layout::OverlayType kind = layout::OverlayType::HeartRateZone;
    std::uint8_t zone = 1;  // 1-based; 0 or past the bars highlights none
};

void draw_zone_bars(DrawTarget& frame, const RectF& rect, const ZoneReadout& readout, float opacity,
                    const ElementStyleContext& context);
void draw_zone_header(DrawTarget& frame, const RectF& rect, layout::OverlayType kind, std::string_view label,
                      std::string_view hint, float opacity, const ElementStyleContext& context);
// A zone bar that is not the current zone's, in the box given: a dim track of the zone's colour
// inside an edge of its full colour, so that it reads as a bar over any footage or plate (the edge
// carries the element's dark casing).
void draw_unlit_zone_bar(DrawTarget& frame, const RectF& box, const Rgba& colour, float opacity);
// That edge alone, round a bar in the box given.
void draw_zone_bar_edge(DrawTarget& frame, const RectF& box, const Rgba& colour, float opacity);
// The unit's left edge right after the centred value, kept inside the padding.
[[nodiscard]] float unit_text_x(const RectF& rect, float pad, float value_centre_x, std::string_view value, float value_size,
                                std::string_view unit, float unit_size, float gap);

// Whether the power zone card and Time in Zones of `look` draw their compact forms on this frame:
// on a small square file there is no room above the instruments for their full cards (the
// cyberpunk Time in Zones, as small already, keeps its own).
[[nodiscard]] bool compact_zone_cards(const DrawTarget& frame, style::MetricStyle look);

}  // namespace corvanta::compositor::drawing
