#pragma once
// The normalized-power widget: NP in watts against a gauge maximum, optionally with the average
// power, in the element's look; status cards while the 30-second window fills or without power.
#include <optional>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/metric_looks.h"

namespace corvanta::compositor::drawing {

struct NormalizedPowerReading {
    float normalized_power = 0.0f;
    float average_power = 0.0f;
    bool buffering = false;  // the 30-second window is still filling
    bool operator==(const NormalizedPowerReading&) const = default;
};

// The two roundings the looks use, which differ on exact halves: whole watts round half away
// from zero (250.5 -> "251"), no-decimals rounds half to even (250.5 -> "250").
[[nodiscard]] std::string whole_watts(float watts);
[[nodiscard]] std::string no_decimals(float watts);
// "30s buffer  AVG 213W" for an average of 212.6; the status alone without one.
[[nodiscard]] std::string normalized_power_status_text(std::string_view status, std::optional<float> average);
// Blue through green, yellow and orange as the fraction grows; red at 1.
[[nodiscard]] Rgba normalized_power_intensity_color(float fraction);

struct NormalizedPowerLook {
    style::MetricStyle style = style::MetricStyle::Modern;
    float gauge_max = 400.0f;
    bool show_average = true;
    const ElementStyleContext* context = nullptr;
    bool dark_background = true;
    bool bold_labels = false;
    bool icon_labels = false;
    std::optional<VoxelLuxeControls> controls{};
};

void draw_normalized_power(DrawTarget& frame, const RectF& rect, const std::optional<NormalizedPowerReading>& reading,
                           float opacity, const NormalizedPowerLook& look);

}  // namespace corvanta::compositor::drawing
