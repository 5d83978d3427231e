#pragma once
// The panels that are assembled by their own builders rather than from panel data: graphs,
// maps, segments, splits, motorsport and the boards.
#include <optional>

#include "app/state/app_state.h"
#include "app/state/kind_table.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// The panel of a kind whose builder is one of these; none for any other builder.
[[nodiscard]] std::optional<ui::Element> own_panel(const AppState& state, OverlayType kind, Panel panel);

}  // namespace corvanta::app::views::inspector
