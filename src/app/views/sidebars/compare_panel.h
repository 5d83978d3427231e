#pragma once
// The Compare tab (multi-athlete beta): athlete cards with colour, name, visibility, removal and
// offset, "Add Athletes", and the "Advanced" choice of the main athlete.
#include <vector>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

// Tracks loaded from activity files or Strava, in stored order; video tracks are never athletes.
[[nodiscard]] std::vector<const telemetry::TelemetryTrackEntry*> compare_athletes(const Document& document);
// The athlete named by the active track, else the first athlete.
[[nodiscard]] const telemetry::TelemetryTrackEntry* main_athlete(const Document& document);

ui::Element compare_panel(const AppState& state);

}  // namespace corvanta::app::views
