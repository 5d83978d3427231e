#pragma once
// Handlers of the layout preset library.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::preset {

Task handle_preset_message(AppState& state, PresetMessage message);
void close_overflow_menu_when_faded(AppState& state);

}  // namespace corvanta::app::handlers::preset
