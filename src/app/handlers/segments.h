#pragma once
// Handlers of the Strava segment list.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::segments {

// `segment_id`: the id the clicked row was built with; a different segment at the index is left alone.
void toggle_segment(AppState& state, std::uint64_t index, std::optional<std::int64_t> segment_id = std::nullopt);
void toggle_all_segments(AppState& state, bool shown);
void apply_smart_filter(AppState& state);

}  // namespace corvanta::app::handlers::segments
