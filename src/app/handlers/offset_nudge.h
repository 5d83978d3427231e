#pragma once
// The sync-offset nudges: the inspector's nudge buttons, the timeline panel's and the [ ] keys.
#include "app/state/app_state.h"
#include "app/state/track_queries.h"

namespace corvanta::app::handlers::telemetry {

// A clip selected with a sync time of its own moves along the ride by `seconds` (not before its
// start); otherwise the target track's offset moves. One undo step per call.
void nudge_offset(AppState& state, double seconds);

// While the tracks are auto-merged the project saves the tracks as they were before the merge
// (and merges them again on load), so a move of track `id` by `seconds` goes there too: the
// merged ride's offset is the earliest of its tracks', so all of them move; a track outside the
// merge moves alone. Nothing without a merge.
void move_pre_merge_tracks(Document& document, const TelemetryTrackId& id, double seconds);

}  // namespace corvanta::app::handlers::telemetry
