#pragma once
// The menu bar's project items follow the screen.
#include "app/handlers/legal.h"
#include "app/handlers/menu_events.h"
#include "app/state/app_state.h"

namespace corvanta::app::handlers {

// Save, Save As and Export follow the editor being shown.
void refresh_project_menu(AppState& state);

}  // namespace corvanta::app::handlers
