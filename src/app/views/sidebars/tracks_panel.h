#pragma once
// The telemetry tracks of the project inside the Files tab: one row per track with its details
// on demand, the embedded-telemetry note, and the merge, sort and add actions.
#include <cstddef>

#include "app/state/app_state.h"
#include "app/state/track_queries.h"
#include "ui/element.h"

namespace corvanta::app::views {

ui::Element telemetry_tracks_panel(const AppState& state);

// Whether a track came out of a video file (embedded telemetry or DJI metadata).
[[nodiscard]] bool from_video(const telemetry::TelemetryTrackEntry& entry);

}  // namespace corvanta::app::views
