#pragma once
#include <cstdint>

#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::project {

// A close request for a window: with unsaved changes the unsaved-changes dialog opens and the
// window stays; otherwise the crash marker is removed and the window closes.
Task handle_close_requested(AppState& state, std::uint64_t window_id);

}  // namespace corvanta::app::handlers::project

namespace corvanta::app::startup {

// The clean-close half of the crash marker.
void remove_crash_lock();

}  // namespace corvanta::app::startup
