#pragma once
// The "●/○" option rows: one full-width button per choice, the marker and the name, tinted when
// selected. A row always sends its message, also when its choice is current.
#include <cstdint>
#include <string_view>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

ui::Element option_row(std::string_view name, bool selected, Message message);

// The families the inspector sections use; `index` is the choice's position in its list.
ui::Element style_option_row(const AppState& state, OverlayType kind, std::uint8_t index);
ui::Element speed_gauge_style_option_row(const Document& document, std::uint8_t index);
ui::Element compass_style_option_row(const Document& document, std::uint8_t index);
// "Always On", "Timed", "Hidden" for the overlay of the kind (selected, else the first).
ui::Element visibility_mode_option_row(const AppState& state, OverlayType kind, std::uint8_t index);

// Labels of the lists, in index order.
[[nodiscard]] std::string_view metric_style_label(std::uint8_t index);
[[nodiscard]] std::string_view speed_gauge_style_label(std::uint8_t index);

}  // namespace corvanta::app::views
