#pragma once
// The panels of the single-value metric kinds, reached from the dispatcher by the kind's builder.
#include <optional>

#include "app/state/app_state.h"
#include "app/state/kind_table.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// The kind's own panel when its builder is one of the metric panels; none otherwise.
std::optional<ui::Element> metric_kind_panel(const AppState& state, OverlayType kind);

}  // namespace corvanta::app::views::inspector
