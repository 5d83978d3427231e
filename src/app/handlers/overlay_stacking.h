#pragma once
// The active-overlays list's drag and the Arrange commands; the drawing order itself and a move in
// it are edits of the document (app/edits/overlay_stacking.h).
#include <optional>
#include <vector>

#include "app/edits/overlay_stacking.h"
#include "app/state/app_state.h"

namespace corvanta::app::handlers::overlay_stacking {

// The left rail's Overlays panel, where the list lives.
inline constexpr std::uint8_t kOverlaysPanel = 1;

using edits::stacking_list;
// Every row of the drag glides back to its place.
void animate_reorder(EditorViewState& editor, const OverlayListDrag& drag);
// The scroll step of one auto-scroll tick, none when the pointer is outside the bands.
[[nodiscard]] std::optional<float> autoscroll_step(const EditorViewState& editor);

}  // namespace corvanta::app::handlers::overlay_stacking
