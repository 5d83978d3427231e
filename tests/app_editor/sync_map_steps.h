#pragma once
// Steps of the sync journeys that read where the window put things: an element's box, a ride's
// point on the Sync to Map modal, the playhead put by a click on the ruler.
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "app/state/auto_sync_runs.h"
#include "app/state/sync_view_state.h"
#include "app/views/sync_modal/map_column.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "common/run_until.h"
#include "ui/tree_query.h"

namespace corvanta::app::editor_testing {

// Where the window lays out the node, or none.
inline std::optional<ui::Rect> rect_of(Driver& d, ui::Node* n) {
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

// Where the active ride's point `index` is drawn on the tile-less Sync to Map modal.
inline std::optional<ui::Point> route_point(Driver& d, std::size_t index) {
    const auto map = rect_of(d, d.find("sync_modal.map"));
    const auto* entry = d.state().document.track_manager.active_entry();
    if (!map || !entry) return std::nullopt;
    std::vector<std::pair<double, double>> route;
    for (const auto& p : entry->track.points) route.emplace_back(*p.latitude, *p.longitude);
    const auto fit = views::sync_modal::fit_route(route, map->width, map->height);
    if (!fit) return std::nullopt;
    const ui::Point at = views::sync_modal::route_to_canvas(*fit, route.at(index).first, route.at(index).second);
    return ui::Point{map->x + at.x, map->y + at.y};
}

// A click on the timeline's ruler, as a user puts the playhead somewhere; the time it landed on.
inline double put_playhead_at(Driver& d, double t) {
    const auto widget = placed_and_shown(d, "timeline.widget");
    if (!widget) return -1;
    d.click(ui::Point{widget->first.x + d.state().editor.timeline_canvas.x_of(t), widget->first.y + 10});
    d.advance(std::chrono::milliseconds(100), std::chrono::milliseconds(10));
    return d.state().playhead_time;
}

// Ruler stops through a clip of `seconds` from `start`, forwards and then back.
inline std::vector<double> stops_both_ways(double start, double seconds) {
    std::vector<double> stops;
    for (double t = 0.15; t < seconds - 0.2; t += 4.3) stops.push_back(start + t);
    for (double t = seconds - 0.45; t > 0.1; t -= 6.1) stops.push_back(start + t);
    return stops;
}

// With Sync to Map open: a click on the ride's point `index`, then Sync, as the user places a clip
// by hand. False when a step could not be taken.
inline bool sync_at_route_point(Driver& d, std::size_t index) {
    if (!run_until(d, [](const AppState& s) { return s.sync_view.map_unavailable.has_value(); })) return false;
    d.pump();
    const auto at = route_point(d, index);
    if (!at) return false;
    d.click(*at);
    if (!d.click("sync_modal.sync")) return false;
    if (!run_until(d, [](const AppState& s) { return s.auto_sync.idle(); })) return false;
    return !d.state().sync_view.modal_open || d.click("sync_modal.cancel");
}

// The height the preview's sample shows, -1 for none.
inline double elevation_shown(const Driver& d) {
    const auto& sample = d.state().overlay_canvas.current_sample;
    return sample && sample->elevation_m ? *sample->elevation_m : -1.0;
}

}  // namespace corvanta::app::editor_testing
