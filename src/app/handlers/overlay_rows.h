#pragma once
// The timeline's overlay-timing rows, rebuilt from the layout after an overlay edit.
#include <vector>

#include "app/state/app_state.h"

namespace corvanta::app::handlers {

// One row per element with timed visibility and a window, marked when selected.
[[nodiscard]] std::vector<ui::timeline::OverlayBarRow> overlay_bar_rows(const AppState& state);
// Hands those rows to the timeline; clears its cache.
void rebuild_overlay_bars(AppState& state);

}  // namespace corvanta::app::handlers
