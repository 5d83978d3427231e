#pragma once
// The settings of the whole layout, shown while nothing is selected and the Overlays tab is open:
// units, theme, font, and the accents or text preset of the theme.
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

ui::Element all_overlays_view(const AppState& state);
ui::Element accent_color_grid(const AppState& state);
ui::Element gradient_accent_grid(const AppState& state);

}  // namespace corvanta::app::views::inspector
