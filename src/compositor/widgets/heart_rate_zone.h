#pragma once
// The heart-rate zone widget: the current heart rate, its share of the rider's maximum and the
// zone that share falls in, in each metric look.
#include <cstdint>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/zone_panels.h"

namespace corvanta::compositor::drawing {

struct HeartRateZoneInfo {
    std::string_view name;
    Rgba color;
    float percent_of_max = 0.0f;  // unrounded
    std::uint8_t zone = 1;        // 1..5
};

// The zone of a heart rate at a maximum that is not 0.
[[nodiscard]] HeartRateZoneInfo heart_rate_zone_info(std::uint8_t bpm, std::uint8_t max_hr);

// The texts and zone bar of the modern and gradient-ring looks for a value text.
[[nodiscard]] ZoneCard heart_rate_zone_card(std::string value, const HeartRateZoneInfo& zone);

struct HeartRateZoneLook {
    style::MetricStyle style = style::MetricStyle::Modern;
    const ElementStyleContext* context = nullptr;  // the default context when null
    bool dark_background = true;
    Rgba gradient_accent{0.65f, 0.45f, 0.95f, 1.0f};
    bool bold_labels = false;
    bool icon_labels = false;
};

// `bpm` is 0 when the sample has none; `max_hr` 0 means the rider's maximum is not set.
void draw_heart_rate_zone(DrawTarget& frame, const RectF& rect, std::uint8_t bpm, std::uint8_t max_hr, float opacity,
                          const HeartRateZoneLook& look);

void draw_heart_rate_zone_gradient_ring(DrawTarget& frame, const RectF& rect, std::uint8_t bpm, const HeartRateZoneInfo& zone,
                                        float opacity, const HeartRateZoneLook& look);
void draw_heart_rate_zone_segmented_led(DrawTarget& frame, const RectF& rect, float bpm, const HeartRateZoneInfo& zone,
                                        float opacity, const ElementStyleContext& context, bool bold_labels, bool icon_labels);
void draw_heart_rate_zone_modern(DrawTarget& frame, const RectF& rect, float bpm, const HeartRateZoneInfo& zone, float opacity,
                                 const ElementStyleContext& context, bool dark_background, bool bold_labels, bool icon_labels);
// Segments light from the context's palette start towards the zone colour; full at 150 % of the maximum.
void draw_heart_rate_zone_cyberpunk(DrawTarget& frame, const RectF& rect, float bpm, const HeartRateZoneInfo& zone, float opacity,
                                    bool dark_background, const ElementStyleContext& context);
// The panel shown while no maximum heart rate is set.
void draw_hr_zone_placeholder(DrawTarget& frame, const RectF& rect, float opacity, const ElementStyleContext& context);

}  // namespace corvanta::compositor::drawing
