#pragma once
// The widget routines the export readouts hand their values to. The styled looks of the metric
// readout, the speed gauge and the average widget belong to the overlay widget drawing; until
// they are registered here, a plain readout (card, label, value, unit and bar) draws the values
// so that an export shows them. Every routine draws through the DrawTarget interface only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"
#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::headless {

struct MetricReadout {
    layout::OverlayType kind = layout::OverlayType::HeartRate;
    std::string label;
    std::string value;
    std::string unit;
    drawing::Rgba colour{1, 1, 1, 1};
    float opacity = 1.0f;
    float fraction = 0.0f;
    style::MetricStyle style = style::MetricStyle::Modern;
    drawing::ElementStyleContext text;
    bool theme_background = true;
    bool bold_labels = false;
    bool icon_labels = false;
    bool operator==(const MetricReadout&) const = default;
};

struct SpeedometerReadout {
    std::string value;
    std::string unit;
    float fraction = 0.0f;
    float opacity = 1.0f;
    style::SpeedometerStyle style = style::SpeedometerStyle::Modern;
    drawing::ElementStyleContext text;
    bool theme_background = true;
    std::optional<std::string> secondary;
    bool bold_labels = false;
    bool icon_labels = false;
    bool operator==(const SpeedometerReadout&) const = default;
};

struct AverageMetricReadout {
    layout::OverlayType kind = layout::OverlayType::AverageSpeed;
    std::string label;
    std::string name;
    bool has_value = false;
    double value = 0.0;
    std::string unit;
    float fraction = 0.0f;
    double delta = 0.0;
    float opacity = 1.0f;
    style::SpeedometerStyle style = style::SpeedometerStyle::Modern;
    drawing::ElementStyleContext text;
    bool theme_background = true;
    bool show_decimal = false;
    bool show_bar = true;
    bool show_delta = true;
    bool bold_labels = false;
    bool icon_labels = false;
    bool operator==(const AverageMetricReadout&) const = default;
};

struct ReadoutRoutines {
    std::function<void(drawing::DrawTarget&, const drawing::RectF&, const MetricReadout&)> draw_metric;
    std::function<void(drawing::DrawTarget&, const drawing::RectF&, const SpeedometerReadout&)> draw_speedometer;
    std::function<void(drawing::DrawTarget&, const drawing::RectF&, const AverageMetricReadout&)> draw_average_metric;
    // Natural size of a lap list (fractions of the frame): normalised height, frame aspect, scale,
    // lap state, row limit. None when unknown.
    std::function<std::optional<std::pair<float, float>>(float, float, float, const std::optional<telemetry::LapState>&,
                                                         std::uint16_t)>
        lap_rows_size;
    // True for the ids of the built-in gradient palettes.
    std::function<bool(std::string_view)> is_known_palette;
};

// The plain readouts, no lap sizing, no known palettes.
[[nodiscard]] std::shared_ptr<const ReadoutRoutines> default_readout_routines();

void draw_plain_metric(drawing::DrawTarget& target, const drawing::RectF& rect, const MetricReadout& r);
void draw_plain_speedometer(drawing::DrawTarget& target, const drawing::RectF& rect, const SpeedometerReadout& r);
void draw_plain_average_metric(drawing::DrawTarget& target, const drawing::RectF& rect, const AverageMetricReadout& r);

}  // namespace corvanta::compositor::headless
