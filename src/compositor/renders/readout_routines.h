#pragma once
// The widget routines the export readouts hand their values to: by default the preview's own
// metric readout, speed gauge and average widgets (export_routines.h), so both targets draw one
// picture. Tests swap single routines. Every routine draws through the DrawTarget interface only;
// the headless compositor names them too (headless/readout_routines.h).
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
#include "compositor/widgets/metric_looks.h"
#include "compositor/widgets/voxel_luxe_readout.h"
#include "telemetry/point.h"
#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::renders {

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
    std::optional<drawing::speedometer::voxel_luxe::VoxelLuxeControls> controls;  // the element's voxel-luxe colours
    std::optional<drawing::PairedReading> pair;  // the texts of the readout beside it as its pair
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
    std::optional<drawing::speedometer::voxel_luxe::VoxelLuxeControls> controls;
    bool operator==(const AverageMetricReadout&) const = default;
};

struct ClockReadout {
    std::optional<telemetry::UtcTime> time;
    float opacity = 1.0f;
    style::MetricStyle style = style::MetricStyle::Modern;
    bool use_24h = false;
    drawing::ElementStyleContext text;
    bool theme_background = true;
    bool bold_labels = false;
    bool icon_labels = false;
    std::optional<drawing::speedometer::voxel_luxe::VoxelLuxeControls> controls;
    bool operator==(const ClockReadout&) const = default;
};

struct ReadoutRoutines {
    std::function<void(drawing::DrawTarget&, const drawing::RectF&, const MetricReadout&)> draw_metric;
    std::function<void(drawing::DrawTarget&, const drawing::RectF&, const SpeedometerReadout&)> draw_speedometer;
    std::function<void(drawing::DrawTarget&, const drawing::RectF&, const AverageMetricReadout&)> draw_average_metric;
    std::function<void(drawing::DrawTarget&, const drawing::RectF&, const ClockReadout&)> draw_clock;
    // Natural size of a lap list (fractions of the frame): normalised height, frame aspect, scale,
    // lap state, row limit. None when unknown.
    std::function<std::optional<std::pair<float, float>>(float, float, float, const std::optional<telemetry::LapState>&,
                                                         std::uint16_t)>
        lap_rows_size;
};

}  // namespace corvanta::compositor::renders
