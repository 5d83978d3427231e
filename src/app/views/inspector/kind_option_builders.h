#pragma once
// The STYLE kind options of the kinds that also have a panel of their own: the graphs, the maps,
// the segment overlays and the power-family readouts. They are reached through the kind-options
// dispatcher and draw their stepped and typed rows with the same row builders as the panels.
#include <optional>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// The options of a kind served here; none for any other kind.
[[nodiscard]] std::optional<ui::Element> own_kind_options(const AppState& state, OverlayType kind, bool synced);

ui::Element heart_rate_options(const AppState& state, bool synced);
ui::Element power_zones_options(const AppState& state, bool synced);
ui::Element finish_projection_options(const AppState& state, bool synced);
ui::Element pace_vs_target_options(const AppState& state, bool synced);
ui::Element elevation_graph_options(const AppState& state);
ui::Element power_graph_options(const AppState& state);
ui::Element heart_rate_graph_options(const AppState& state);
ui::Element route_map_options(const AppState& state, bool synced);
ui::Element tile_map_options(const AppState& state);
ui::Element segment_banner_options(const Document& document, bool synced);
ui::Element segment_progress_options(const Document& document, bool synced);
ui::Element segment_result_options(const Document& document, bool synced);
ui::Element normalized_power_options(const AppState& state, bool synced);
ui::Element average_power_options(const AppState& state, bool synced);
ui::Element variability_index_options(const AppState& state, bool synced);
ui::Element kilojoules_options(const AppState& state, bool synced);
ui::Element power_to_weight_options(const AppState& state, bool synced);
ui::Element training_stress_options(const AppState& state, bool synced);
ui::Element wbal_gauge_options(const AppState& state, bool synced);
ui::Element time_in_zones_options(const AppState& state, bool synced);

// "SCOPE" over "Whole Ride" and "Clip Range", the current one in the accent.
ui::Element scope_row(bool clip_range, Message whole_ride, Message clip);

}  // namespace corvanta::app::views::inspector
