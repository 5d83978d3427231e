#pragma once
// Drawers and questions of the editing work: the remove-clip question, the Add Overlay drawer and
// the animation library.
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

// The question before a clip leaves the timeline, over a dimmed window.
ui::Element remove_clip_dialog(const AppState& state);

}  // namespace corvanta::app::views
