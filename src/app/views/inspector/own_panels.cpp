/*
 * Calls the builder that belongs to a panel entry, for the panels that are put together by hand.
 * It is asked after the metric panels have declined, and an empty result sends the caller on to
 * its fallback panel.
 */
#include "app/views/inspector/own_panels.h"

#include "app/views/inspector/board_panels.h"
#include "app/views/inspector/graph_panels.h"
#include "app/views/inspector/map_panels.h"
#include "app/views/inspector/motorsport_panels.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/segment_panels.h"

namespace corvanta::app::views::inspector {

// `panel` alone chooses the builder and `kind` is merely handed on, so the two must belong
// together; overlay_inspector takes the entry from the kind's own row of the table.
std::optional<ui::Element> own_panel(const AppState& state, OverlayType kind, Panel panel) {
    switch (panel) {
        case Panel::StatCard: return stat_card_panel(state);
        case Panel::RiderBoard: return rider_board_panel(state);
        case Panel::ElevationGraph: return elevation_graph_panel(state);
        case Panel::PowerGraph: return power_graph_panel(state);
        case Panel::HeartRateGraph: return heart_rate_graph_panel(state);
        case Panel::RouteMap: return route_map_panel(state, kind);
        case Panel::TileMap: return tile_map_panel(state);
        case Panel::Compass: return compass_panel(state);
        case Panel::Splits: return splits_panel(state);
        case Panel::GForce: return g_force_panel(state);
        // lap_timing_panel serves more than one kind and branches on it, so the kind has to go
        // along here.
        case Panel::LapTiming: return lap_timing_panel(state, kind);
        case Panel::LapTimes: return lap_times_panel(state);
        case Panel::LeanAngle: return lean_angle_panel(state);
        case Panel::SegmentBanner: return segment_banner_panel(state);
        case Panel::SegmentProgress: return segment_progress_panel(state);
        case Panel::SegmentResult: return segment_result_panel(state);
        case Panel::ElevationGainLoss: return elevation_gain_loss_panel(state, kind);
        default: return std::nullopt;
    }
}

}  // namespace corvanta::app::views::inspector
