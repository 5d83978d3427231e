#pragma once
// The kilojoule readout: total work so far, thousands-grouped, against a full scale of 5000 kJ.
#include <cstdint>
#include <optional>
#include <string>

#include "compositor/widgets/metric_readout.h"

namespace corvanta::compositor::drawing {

// Digits of the value with "," before every group of three (1,234,567); "-" for negatives.
[[nodiscard]] std::string format_thousands(std::int32_t value);

// `total_kj` is the chosen power-metrics snapshot's total work; none without a snapshot.
void draw_kilojoules(DrawTarget& frame, const RectF& rect, std::optional<float> total_kj, float opacity, style::MetricStyle style,
                     const ElementStyleContext& context, bool theme_background, bool bold_labels, bool icon_labels,
                     const VoxelLuxeControls& controls);

}  // namespace corvanta::compositor::drawing
