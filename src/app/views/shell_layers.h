#pragma once
// The parts of the window that every root view keeps: the menu bar as its first row, and above
// the page the guided tour's layer and the About dialog.
#include "app/message/message.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

// The menu bar with the installed menu's states; an empty row before the first message.
ui::Element menu_bar_row(const AppState& state);
// The running tour's dimmed backdrop, highlight and card; nothing when no tour runs.
ui::Element tour_layer(const AppState& state);
// The About dialog while it is open; nothing otherwise.
ui::Element about_dialog(const EditorViewState& editor);

}  // namespace corvanta::app::views
