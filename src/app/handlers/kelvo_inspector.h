#pragma once
// Handler of the Kelvo parameter inspector and its presets.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::kelvo_inspector {

void handle_kelvo_message(AppState& state, KelvoMessage message);

}  // namespace corvanta::app::handlers::kelvo_inspector
