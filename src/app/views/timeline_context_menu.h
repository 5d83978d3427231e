#pragma once
// The timeline's open context menu, drawn above the window: a column of entry buttons with a rule
// for each separator. A press outside it closes it.
#include <optional>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app {
struct TimelineContextMenu;
}  // namespace corvanta::app

namespace corvanta::app::views {

// Where the menu opens for a pointer at (x, y) in a window of the given size, and its size.
struct ContextMenuPlacement {
    float left = 0, top = 0, width = 180, height = 0;
};
[[nodiscard]] ContextMenuPlacement place_context_menu(const TimelineContextMenu& menu, float window_width, float window_height);

// None while no menu is open.
[[nodiscard]] std::optional<ui::Element> timeline_context_menu(const AppState& state);

}  // namespace corvanta::app::views
