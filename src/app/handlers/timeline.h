#pragma once
// Handler of the timeline canvas messages.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/timeline_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::timeline {

Task handle_timeline_message(AppState& state, TimelineMessage message);

}  // namespace corvanta::app::handlers::timeline
