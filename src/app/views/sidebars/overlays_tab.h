#pragma once
// The Overlays tab: layout editing, the two drawers, "All Overlays" and the active overlays list
// in the scrollable that list drags scroll by its id.
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

inline constexpr const char* kActiveOverlaysScrollId = "active-overlays-scroll";

ui::Element overlays_tab(const AppState& state);

}  // namespace corvanta::app::views
