#pragma once
// Visibility windows of an overlay kind: the TIMING section under a panel's VISIBILITY control and
// the fuller block of the generic panel with its own visibility choices, "Set to Now" and fades.
#include <cstddef>
#include <string>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// "M:SS.t" with truncated tenths and unbounded minutes; negative and NaN read 0:00.0.
[[nodiscard]] std::string format_window_time(double seconds);
// The fade preset nearest to x (ties keep the earlier one; NaN gives 0): 0 None, 1 0.3s, 2 0.5s, 3 1.0s.
[[nodiscard]] std::size_t nearest_fade_preset(float x);
// The fade row's value text: "None" up to 0.05, else one decimal and "s".
[[nodiscard]] std::string fade_value_text(float x);

ui::Element timing_section(const AppState& state, OverlayType kind);
ui::Element fade_row(const EditorViewState& editor, OverlayType kind, bool fade_in, float current);
ui::Element visibility_timing_section(const AppState& state, OverlayType kind);
ui::Element fade_preset_button(OverlayType kind, bool fade_in, float preset, float current);

}  // namespace corvanta::app::views::inspector
