#pragma once
// The inputs of the GPU-drawn looks for one element and frame, built once for the preview and the
// export so both hand the recipes the same values.
#include <cstdint>
#include <optional>

#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/headless/effect_inputs.h"
#include "compositor/layout/overlay_element.h"
#include "telemetry/point.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/sport_type.h"

namespace corvanta::compositor::headless {

struct GpuLookSource {
    const telemetry::TelemetryPoint* sample = nullptr;
    double telemetry_time = 0.0;
    bool imperial = false;
    // The ride's: it sets the top of the speed ratio and the cadence scale.
    telemetry::SportType sport = telemetry::SportType::Cycling;
    std::optional<double> speed_max_mps;  // the angular gauge's top, 100 km/h when none
    std::uint16_t max_power_display = 1400;
    std::uint16_t ftp = 0;
    std::optional<std::uint8_t> max_heart_rate;
    std::optional<telemetry::WbalReading> wbal;
};

// A speed or power element drawn in the angular side gauge look.
[[nodiscard]] bool is_angular_side_gauge(const layout::OverlayElement& e);

// A gauge whose reactive effects keep state from frame to frame: a speed gauge unless its
// reactions are off, a power gauge with a positive power-surge threshold.
[[nodiscard]] bool is_reactive_gauge(const layout::OverlayElement& e);

// The gauge frame of an element at `opacity` (its fades included).
[[nodiscard]] gpu_effects::GaugeFrame angular_side_gauge_frame(const layout::OverlayElement& e, float opacity,
                                                               const GpuLookSource& source);

// The frame's normalised telemetry the looks react to (the speed trail's intensity, the
// speedometers' effects and whether a readout look has a speed to show).
[[nodiscard]] TelemetryEffectInputs look_effect_inputs(const GpuLookSource& source);

}  // namespace corvanta::compositor::headless
