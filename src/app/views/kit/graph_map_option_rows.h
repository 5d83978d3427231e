#pragma once
// Option rows of the graph, map and segment theme pickers: the overlay's own style (the selected
// overlay of the kind, else the first) or the layout-wide one is marked.
#include <cstdint>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

ui::Element elevation_graph_style_option_row(const AppState& state, std::uint8_t index);
ui::Element power_graph_style_option_row(const AppState& state, std::uint8_t index);
ui::Element heart_rate_graph_style_option_row(const AppState& state, std::uint8_t index);
// The selected mini or track map, else the first mini map.
ui::Element route_map_style_option_row(const AppState& state, std::uint8_t index);
ui::Element tile_map_style_option_row(const AppState& state, std::uint8_t index);
// Segment themes: synced rows change the layout's theme, independent rows the first overlay of
// the kind.
ui::Element synced_option_row(const AppState& state, OverlayType kind, bool synced, std::uint8_t index);

}  // namespace corvanta::app::views
