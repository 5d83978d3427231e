#pragma once
// The fixture project of the sidebar host window and of the view benchmark, and the host view.
#include <cstddef>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::sidebars_host {

// Two clips (187.5 s from 0), one GPX track, beta off, no 360 clip.
AppState fixture_project();
// A moved drag in the active overlays list: the row at `source` taken to `target`, the pointer
// `travel` pixels from where it was pressed.
void drag_overlay_row(AppState& state, std::size_t source, std::size_t target, float travel);
// The editor's two side columns with the space between them.
ui::Element host_view(const AppState& state);

}  // namespace corvanta::app::views::sidebars_host
