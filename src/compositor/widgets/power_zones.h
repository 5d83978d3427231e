#pragma once
// The power zones widget: the current power as a share of FTP and the zone it falls in.
#include <cstdint>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/zone_panels.h"

namespace corvanta::compositor::drawing {

struct PowerZoneInfo {
    std::string_view name;
    Rgba color;
    float percent_of_ftp = 0.0f;  // unrounded
    std::uint8_t zone = 1;        // 1..7
};

// The zone of a power at an FTP above 0; a share that is not a number counts as the top zone.
[[nodiscard]] PowerZoneInfo power_zone_info(float watts, float ftp);

// The texts and seven-segment bar of the modern and gradient-ring looks.
[[nodiscard]] ZoneCard power_zone_card(float watts, const PowerZoneInfo& zone);

struct PowerZonesLook {
    style::MetricStyle style = style::MetricStyle::Modern;
    const ElementStyleContext* context = nullptr;  // the default context when null
    bool dark_background = true;
    Rgba gradient_accent{0.65f, 0.45f, 0.95f, 1.0f};
    bool bold_labels = false;
    bool icon_labels = false;
};

// `ftp` 0 or below means not set.
void draw_power_zones(DrawTarget& frame, const RectF& rect, float watts, float ftp, float opacity, const PowerZonesLook& look);
void draw_power_zones_cyberpunk(DrawTarget& frame, const RectF& rect, float watts, const PowerZoneInfo& zone, float opacity,
                                bool dark_background, const ElementStyleContext& context);
// One line, the zone and the watts, over a thin zone bar: the card of a small square file, its
// texts at the file's least size. As wide as `rect` or its line, its top at the rect's.
void draw_power_zones_compact(DrawTarget& frame, const RectF& rect, float watts, const PowerZoneInfo& zone, float opacity,
                              const ElementStyleContext& context, bool dark_background);
void draw_power_zones_missing_ftp(DrawTarget& frame, const RectF& rect, float opacity, const ElementStyleContext& context);

}  // namespace corvanta::compositor::drawing
