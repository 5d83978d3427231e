#pragma once
// The average-speed widgets (average_speed, section_avg_speed): the value, its unit, progress
// against the gauge maximum and the difference to the current speed, in four looks of their own;
// the other styles go to the minimal look or the metric readout.
#include <optional>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/metric_looks.h"

namespace corvanta::compositor::drawing {

struct AverageMetricReading {
    layout::OverlayType kind = layout::OverlayType::AverageSpeed;
    std::string_view label;  // "AVG", "SEC AVG"
    std::string_view title;  // "Avg Speed", "Section Avg Speed"
    bool has_value = false;
    double value = 0.0;  // display unit
    std::string_view unit;
    float fraction = 0.0f;
    double delta = 0.0;  // current speed minus the value, display unit
};

struct AverageMetricOptions {
    bool dark_background = true;
    bool decimal = false;
    bool progress_bar = true;
    bool show_delta = true;
    bool bold_labels = false;
    bool icon_labels = false;
};

// "--" without a value, else the value with one decimal or none.
[[nodiscard]] std::string format_average_value(bool has_value, double value, bool decimal);
// One decimal, "+" before a positive delta.
[[nodiscard]] std::string format_average_delta(double delta);

// The speed renders pass the speed gauge's style byte: bytes 0 to 7 mean the same, pixel_glow is
// drawn as retro_pixel, apex_chronograph as apex and flight_corridor as anime.
[[nodiscard]] style::MetricStyle metric_style_for_speedometer(style::SpeedometerStyle style);

void draw_average_metric(DrawTarget& frame, const RectF& rect, const AverageMetricReading& reading, float opacity,
                         style::MetricStyle style, const ElementStyleContext& context, const AverageMetricOptions& options,
                         const std::optional<VoxelLuxeControls>& controls);

}  // namespace corvanta::compositor::drawing
