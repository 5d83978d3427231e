#pragma once
// The overlay layout's elements as the export reads them.
#include <string_view>
#include <vector>

#include "app/state/app_state.h"
#include "compositor/layout/overlay_element.h"

namespace corvanta::app {

[[nodiscard]] const std::vector<compositor::layout::OverlayElement>& export_layout_elements(const Document& document);

// A visible, not hidden ghost delta, climb profile, sprint callout, stat card or rider board.
[[nodiscard]] bool has_comparison_overlay(const std::vector<compositor::layout::OverlayElement>& elements);

}  // namespace corvanta::app

namespace corvanta::app {

// The canvas's output aspect ratio.
[[nodiscard]] export_::ExportAspectRatio canvas_aspect_ratio(const Document& document);
// "Original", "Landscape16x9", "Portrait9x16", "Square1x1", "Portrait4x5".
[[nodiscard]] std::string_view aspect_ratio_name(export_::ExportAspectRatio a);

}  // namespace corvanta::app
