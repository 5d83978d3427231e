#pragma once
// The sync-to-map modal: the clip's video with its nudges on the left, the route's map, the ride
// chart and the ride's nudges on the right, "Sync" below. Reads the state, sends sync messages.
#include <optional>
#include <string>
#include <utility>

#include "app/state/app_state.h"
#include "compositor/graphs/ride_chart.h"
#include "ui/element.h"

namespace corvanta::app::views::sync_modal {

using compositor::graphs::RideChart;

// The layer: an empty element while the modal is closed, else the backdrop with the card.
ui::Element view(const AppState& state);
ui::Element modal_card(const AppState& state);

// "Sync <clip> → <track>", with "Unknown clip" and "telemetry" where either is missing.
[[nodiscard]] std::string sync_title(const AppState& state);
// The target clip's duration and the active track's, 1 s when unknown.
[[nodiscard]] double clip_duration(const AppState& state);
[[nodiscard]] double track_duration(const AppState& state);
// The ride chart of the chosen metric in the display units, with the ride's progress.
[[nodiscard]] RideChart ride_chart(const AppState& state);
// The ride at the modal's own ride time (the map's second marker), not the playhead's sample.
[[nodiscard]] std::optional<telemetry::TelemetryPoint> ride_sample(const AppState& state);
// The time a nudge sends: time + step held within 0..duration.
[[nodiscard]] double nudged(double time, double step, double duration);
// The factor the shown map image is scaled by and the point it is scaled about; none at 1.
[[nodiscard]] std::optional<std::pair<double, std::pair<double, double>>> map_scale(const AppState& state);

}  // namespace corvanta::app::views::sync_modal
