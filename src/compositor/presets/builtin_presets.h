#pragma once
// The eight layout presets shipped with the program, built from constants at every request.
#include <optional>
#include <string_view>
#include <vector>

#include "compositor/layout/layout_preset.h"
#include "compositor/layout/minimal_text_theme.h"

namespace corvanta::compositor::layout::preset::builtin {

// Presets 1 to 8 in catalogue order, with fresh element ids and time stamps.
[[nodiscard]] std::vector<LayoutPreset> builtin_layout_presets();
// The built-in preset whose id has exactly these bytes, or none.
[[nodiscard]] std::optional<LayoutPreset> builtin_preset_by_id(std::string_view id);

[[nodiscard]] LayoutPreset full_dashboard_preset();
[[nodiscard]] LayoutPreset minimal_preset();
[[nodiscard]] LayoutPreset segment_focused_preset();
[[nodiscard]] LayoutPreset power_training_preset();
[[nodiscard]] LayoutPreset speed_elevation_preset();

// Text styles of the editorial and the race-broadcast presets (a new copy per call).
[[nodiscard]] minimal_text::MinimalTextOverlayStyle editorial_text_style();
[[nodiscard]] minimal_text::MinimalTextOverlayStyle broadcast_text_style();

// Replaces the first element of the new element's kind in place, whole; appends when the layout
// has none.
void upsert_element(OverlayLayout& layout, OverlayElement element);

}  // namespace corvanta::compositor::layout::preset::builtin
