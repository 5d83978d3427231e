#pragma once
// The W/kg and variability-index readouts: each works out its text, colour band and bar fraction
// and draws it with the single-value metric readout in the element's look.
#include <optional>
#include <string>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/metric_looks.h"
#include "telemetry/point.h"
#include "telemetry/profiles/training_stress_profile.h"

namespace corvanta::compositor::drawing {

struct RatioText {
    std::string value;
    std::string unit;
    Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
    float fraction = 0.0f;
    bool operator==(const RatioText&) const = default;
};

// Power over weight with one decimal, banded by whole W/kg; "0.0" without power, "--" without a weight.
[[nodiscard]] RatioText watts_per_kg_text(const telemetry::TelemetryPoint* sample, std::optional<float> weight_kg);
// Normalized over average power with two decimals and its band ("STD", "VAR", "SRG"); "--" while
// the summary is absent, not ready or either power is not above 0.
[[nodiscard]] RatioText variability_index_text(const telemetry::TrainingStressReading* summary);

// The look's settings handed on to the metric readout unchanged.
struct MetricLookArgs {
    style::MetricStyle style = style::MetricStyle::Modern;
    const ElementStyleContext* context = nullptr;
    bool dark_background = true;
    bool bold_labels = false;
    bool icon_labels = false;
    std::optional<VoxelLuxeControls> controls{};
};

void draw_watts_per_kg(DrawTarget& frame, const RectF& rect, const telemetry::TelemetryPoint* sample,
                       std::optional<float> weight_kg, float opacity, const MetricLookArgs& look);
void draw_variability_index(DrawTarget& frame, const RectF& rect, const telemetry::TrainingStressReading* summary, float opacity,
                            const MetricLookArgs& look);

}  // namespace corvanta::compositor::drawing
