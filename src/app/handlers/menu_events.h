#pragma once
// Handlers of the menu bar's activated items and of its Arrange items' states.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers {

Task handle_menu_event(AppState& state, std::string item_id);
void refresh_arrange_menu(AppState& state);

}  // namespace corvanta::app::handlers
