#pragma once
// The inputs of the GPU-drawn looks for one element and frame, built once for the preview and the
// export so both hand the recipes the same values.
#include <cstdint>
#include <optional>

#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/headless/effect_inputs.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/renders/readout_inputs.h"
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
    // The project's: it sets the angular gauge's default top speed, as the gauge's style edits
    // read it; the ride's when unset.
    std::optional<telemetry::SportType> project_sport;
    std::optional<double> speed_max_mps;  // the layout's gauge top; none: the sport's
    bool speed_decimal = false;           // the layout's
    std::uint16_t max_power_display = 1400;
    std::uint16_t ftp = 0;
    // What the readouts read; a power gauge shows the power its readout shows, averaged as the
    // element asks. None: the sample's power.
    const renders::ReadoutInputs* readouts = nullptr;
    std::optional<std::uint8_t> max_heart_rate;
    std::optional<telemetry::WbalReading> wbal;
};

// A speed or power element drawn in the angular side gauge look.
[[nodiscard]] bool is_angular_side_gauge(const layout::OverlayElement& e);

// A gauge whose reactive effects keep state from frame to frame: a speed gauge unless its
// reactions are off, a power gauge with a positive power-surge threshold.
[[nodiscard]] bool is_reactive_gauge(const layout::OverlayElement& e);

// The gauge frame of an element at `opacity` (its fades included), in a rectangle of `size`
// pixels: `angular_speed_params` or `angular_power_params` of the source's values.
[[nodiscard]] gpu_effects::GaugeFrame angular_side_gauge_frame(const layout::OverlayElement& e, float opacity,
                                                               const GpuLookSource& source, std::array<float, 2> size = {});

// The frame's normalised telemetry the looks react to (the speed trail's intensity, the
// speedometers' effects and whether a readout look has a speed to show).
[[nodiscard]] TelemetryEffectInputs look_effect_inputs(const GpuLookSource& source);

}  // namespace corvanta::compositor::headless
