#pragma once
// The menu bar's project items follow the screen.
#include "app/handlers/legal.h"
#include "app/handlers/menu_events.h"
#include "app/state/app_state.h"

namespace corvanta::app::handlers {

// Save, Save As..., Export Video... and the View items follow the editor being shown; Undo, Redo
// and Arrange are refreshed with them.
void refresh_project_menu(AppState& state);

}  // namespace corvanta::app::handlers
