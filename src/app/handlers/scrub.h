#pragma once
// Dragging the playhead: the player gets at most one seek at a time, each to the latest position.
#include <optional>

#include "app/state/app_state.h"

namespace corvanta::app::handlers::timeline_scrub {

void scrub_to(AppState& state, double t);
// Called by the playback tick when the seek in flight has arrived.
void settle_scrub_seek(AppState& state);
// The drag ended; with a time the playhead lands there.
void end_scrub(AppState& state, std::optional<double> t);

}  // namespace corvanta::app::handlers::timeline_scrub
