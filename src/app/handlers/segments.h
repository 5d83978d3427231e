#pragma once
// Handlers of the Strava segment list.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::segments {

void toggle_segment(AppState& state, std::uint64_t index);
void toggle_all_segments(AppState& state, bool shown);
void apply_smart_filter(AppState& state);

}  // namespace corvanta::app::handlers::segments
