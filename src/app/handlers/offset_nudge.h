#pragma once
// The sync-offset nudges: the inspector's nudge buttons, the timeline panel's and the [ ] keys.
#include "app/state/app_state.h"
#include "app/state/track_queries.h"

namespace corvanta::app::handlers::telemetry {

// A clip selected with a sync time of its own moves along the ride by `seconds` (not before its
// start); otherwise the target track's offset moves. One undo step per call.
void nudge_offset(AppState& state, double seconds);

}  // namespace corvanta::app::handlers::telemetry
