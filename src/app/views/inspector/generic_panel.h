#pragma once
// The panel of the twenty kinds without a panel of their own.
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

ui::Element generic_panel(const AppState& state, OverlayType kind);

}  // namespace corvanta::app::views::inspector
