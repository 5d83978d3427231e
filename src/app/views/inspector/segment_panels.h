#pragma once
// The panels of the segment banner, progress bar and result card, and of the splits table.
#include <cstdint>
#include <optional>
#include <string>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

ui::Element segment_banner_panel(const AppState& state);
ui::Element segment_progress_panel(const AppState& state);
ui::Element segment_result_panel(const AppState& state);
ui::Element splits_panel(const AppState& state);

// One 3D Digital splits colour slot (0..5): the stored text's colour, else the slot's default.
ui::Element splits_color_row(const ElementId& id, std::uint8_t slot, std::string_view label,
                             const std::optional<std::string>& colour);

}  // namespace corvanta::app::views::inspector
