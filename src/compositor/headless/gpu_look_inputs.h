#pragma once
// The inputs of the GPU-drawn looks for one element and frame, built once for the preview and the
// export so both hand the recipes the same values.
#include <cstdint>
#include <optional>

#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/layout/overlay_element.h"
#include "telemetry/point.h"

namespace corvanta::compositor::headless {

struct GpuLookSource {
    const telemetry::TelemetryPoint* sample = nullptr;
    double telemetry_time = 0.0;
    bool imperial = false;
    std::optional<double> speed_max_mps;  // 100 km/h when none
    std::uint16_t max_power_display = 1400;
};

// A speed or power element drawn in the angular side gauge look.
[[nodiscard]] bool is_angular_side_gauge(const layout::OverlayElement& e);

// A gauge whose reactive effects keep state from frame to frame: a speed gauge unless its
// reactions are off, a power gauge with a positive power-surge threshold.
[[nodiscard]] bool is_reactive_gauge(const layout::OverlayElement& e);

// The gauge frame of an element at `opacity` (its fades included).
[[nodiscard]] gpu_effects::GaugeFrame angular_side_gauge_frame(const layout::OverlayElement& e, float opacity,
                                                               const GpuLookSource& source);

// The speed trail's speed ratio (0..1); none without a finite speed.
[[nodiscard]] std::optional<float> speed_trail_ratio(const GpuLookSource& source);

}  // namespace corvanta::compositor::headless
