#pragma once
// The single-track state (the primary copy, its name and file, the route, the timeline's
// telemetry bar and the derived profiles) kept in line with the effective primary track.
#include "app/edits/track_edits.h"
#include "app/state/app_state.h"

namespace corvanta::app::handlers::telemetry::tracks {

// Copies the effective primary track into the single-track state, or clears that state when
// there are no tracks. Profiles are not touched.
void install_primary_copies(AppState& state);

// install_primary_copies, then every derived profile, the timeline rows and segment markers;
// marks the project dirty.
void refresh_after_primary_change(AppState& state);

// The ride's averaged power and heart rate built again, and their values at the playhead.
void refresh_averaged_readouts(AppState& state);

using edits::linked_clip;  // the diagnostics name it here

// A ride read from the video itself (its GPS or its DJI metadata), not one the user brought.
[[nodiscard]] bool came_with_video(const corvanta::telemetry::TelemetryTrackEntry& entry);

}  // namespace corvanta::app::handlers::telemetry::tracks
