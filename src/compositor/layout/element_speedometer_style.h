#pragma once
// The speed gauge look of an element, one rule for the preview and the export.
#include "compositor/layout/overlay_element.h"

namespace corvanta::compositor::layout {

// Its Speedometer style override, else its own style setting, else the layout's.
[[nodiscard]] style::SpeedometerStyle effective_speedometer_style(const OverlayElement& e, style::SpeedometerStyle layout_style);

}  // namespace corvanta::compositor::layout
