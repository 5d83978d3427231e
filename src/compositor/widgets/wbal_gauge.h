#pragma once
// The W' balance widget: how much of the rider's anaerobic capacity is left, in the element's
// look, with its placeholders while CP and W' are unset or there is no reading.
#include <optional>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "telemetry/profiles/wbal_profile.h"

namespace corvanta::compositor::drawing {

// 100 x the fraction rounded half away from zero, "%" after it (NaN reads "0%").
[[nodiscard]] std::string wbal_percent(float fraction);
// The balance in kJ with one decimal: 12,345 J reads "12.3".
[[nodiscard]] std::string wbal_kilojoules(float balance_j);
// "~2:05 to empty" for 125.4 s.
[[nodiscard]] std::string time_to_empty_text(float seconds);
// Red below 0.15, orange below 0.3, yellow below 0.6, else green; alpha 1.
[[nodiscard]] Rgba wbal_zone_colour(float fraction);

struct WbalLook {
    style::MetricStyle style = style::MetricStyle::Modern;
    bool configured = false;  // CP and W' both set
    const ElementStyleContext* context = nullptr;
    bool dark_background = true;
    bool bold_labels = false;
    bool icon_labels = false;
};

void draw_wbal_gauge(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::WbalReading>& sample, float opacity,
                     const WbalLook& look);

void draw_wbal_modern(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::WbalReading>& sample, float opacity,
                      bool configured, bool dark_background, const ElementStyleContext& context, bool bold_labels,
                      bool icon_labels);
void draw_wbal_message(DrawTarget& frame, const RectF& rect, float opacity, std::string_view message,
                       const ElementStyleContext& context, bool bold_labels, bool icon_labels);
void draw_wbal_cyberpunk(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::WbalReading>& sample, float opacity,
                         bool configured, bool dark_background, const ElementStyleContext& context, bool bold_labels,
                         bool icon_labels);
void draw_wbal_segmented_led(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::WbalReading>& sample,
                             float opacity, bool configured, const ElementStyleContext& context, bool bold_labels,
                             bool icon_labels);
void draw_wbal_led_message(DrawTarget& frame, const RectF& rect, float opacity, std::string_view message,
                           const ElementStyleContext& context, bool bold_labels, bool icon_labels);
void draw_wbal_gradient_ring(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::WbalReading>& sample,
                             float opacity, bool configured, bool dark_background, const ElementStyleContext& context,
                             bool bold_labels, bool icon_labels);
void draw_wbal_placeholder(DrawTarget& frame, const RectF& rect, float opacity, std::string_view message,
                           const ElementStyleContext& context, bool bold_labels, bool icon_labels);

}  // namespace corvanta::compositor::drawing
