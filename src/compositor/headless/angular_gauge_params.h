#pragma once
// The parameters of one angular side gauge instance, for a speed or a power element: the same
// values whether the editor's preview or the export draws the gauge.
#include <array>
#include <cstdint>
#include <optional>

#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/style_records/angular_side_gauge.h"
#include "telemetry/sport_type.h"

namespace corvanta::compositor::headless {

// The element's gauge settings, or the built-in ones of its kind when it has none.
[[nodiscard]] style::AngularSideGaugeConfig gauge_config_of(const layout::OverlayElement& e);

struct AngularSpeedInputs {
    std::optional<double> speed_mps{};
    std::optional<double> distance_m{};
    std::optional<double> elevation_m{};  // for Mach
    std::optional<double> layout_max_speed_mps{};
    std::array<float, 2> size{};  // the gauge's rectangle in pixels
    float alpha = 1.0f;
    bool imperial = false;
    bool layout_decimal = false;
    std::optional<telemetry::SportType> sport{};  // sets the default top speed
    std::optional<double> sample_time{};          // when the sample was taken
};

[[nodiscard]] gpu_effects::GaugeFrame angular_speed_params(const layout::OverlayElement& e, const AngularSpeedInputs& in);

struct AngularPowerInputs {
    std::array<float, 2> size{};
    float alpha = 1.0f;
    std::uint16_t layout_gauge_max = 0;  // the layout's Gauge Max, W
    std::optional<std::uint16_t> raw_power_w{};
    std::optional<double> displayed_power_w{};  // averaged as the element's readout shows it
    std::optional<std::uint16_t> zone_reference_w{};  // the rider's FTP
    std::optional<double> sample_time{};
};

[[nodiscard]] gpu_effects::GaugeFrame angular_power_params(const layout::OverlayElement& e, const AngularPowerInputs& in);

}  // namespace corvanta::compositor::headless
