#pragma once
// The rider board and stat card panels: which metric columns the element shows, its unit system
// and its number of decimals.
#include "app/state/app_state.h"
#include "app/views/inspector/panel_rows.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// The panel of the selected board or card, or the No Selection view when the layout has none.
ui::Element rider_board_panel(const AppState& state);
ui::Element stat_card_panel(const AppState& state);

// "0", "1" or "2" (a stored count is capped at 2), with the decimals messages.
[[nodiscard]] Stepped board_decimals_step(const AppState& state, OverlayType kind, const OverlayElement& element);

}  // namespace corvanta::app::views::inspector
