#pragma once
// Handlers of the menu bar's activated items and of its stateful items' states.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers {

// Runs the item's action; an id no item carries is logged as a warning and changes nothing.
Task handle_menu_event(AppState& state, std::string item_id);
// Bring Forward / Bring to Front follow whether the selected overlay can come forward among the
// overlays that take part in stacking; Send Backward / Send to Back whether it can go back.
void refresh_arrange_menu(AppState& state);
// Every stateful item from the state: the project items follow the editor being shown, Undo and
// Redo the undo stacks, Arrange the selection. Run after every update.
void refresh_menu_states(AppState& state);

}  // namespace corvanta::app::handlers
