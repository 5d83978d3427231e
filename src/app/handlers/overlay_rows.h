#pragma once
// The timeline's overlay-timing rows, rebuilt from the layout after an overlay edit.
#include <optional>
#include <vector>

#include "app/state/app_state.h"

namespace corvanta::app::handlers {

// One row per element with timed visibility and a window, marked when it is the selected one.
[[nodiscard]] std::vector<ui::timeline::OverlayBarRow> overlay_bar_rows(const Document& document,
                                                                        const std::optional<ElementId>& selected);
// Hands the document's rows to the editor's timeline; clears its cache.
void rebuild_overlay_bars(EditorViewState& editor, const Document& document);

}  // namespace corvanta::app::handlers
