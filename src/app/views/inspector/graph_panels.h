#pragma once
// The panels of the elevation profile and of the power and heart-rate graphs.
#include "app/state/app_state.h"
#include "app/state/kind_table.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

ui::Element elevation_graph_panel(const AppState& state);
ui::Element power_graph_panel(const AppState& state);
ui::Element heart_rate_graph_panel(const AppState& state);

// "Line Color" / "Outline Color" of the minimal elevation graph: twelve swatches, "Custom..." and,
// while the colour is set, "Use Default".
ui::Element minimal_graph_colour_list(const Document& document, bool outline);

// The 3D Digital / Retro Pixel section of an element drawn in one of those looks; none otherwise.
std::optional<ui::Element> effects_section(const AppState& state, const OverlayElement* element, bool voxel_luxe,
                                           bool retro_pixel);

}  // namespace corvanta::app::views::inspector
