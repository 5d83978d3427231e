#pragma once
// What a 360 clip adds to the preview: the pointer layer on the picture, the Reframe button or the
// reframing controls (hints, steering feel, half speed, Shot chips, the look label), the label of a
// previewed Move, the picture's right-click menu; and the chip that follows a Move dragged from
// the Moves tab.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::video {

// The layers above the picture of the active 360 clip, bottom first; none for another clip.
std::vector<ui::Element> reframe_layers(const AppState& state);

// The text of the hint chip and of the "Looking: " chip, as the controls show them.
[[nodiscard]] std::string reframe_hint_text(const AppState& state);
[[nodiscard]] std::string looking_label(const AppState& state);
// The name of the Shot whose window holds the playhead on the active 360 clip.
[[nodiscard]] std::optional<std::string> current_shot_name(const AppState& state);

// The name and hint lines of the dragged Move's chip; none while no Move is dragged.
[[nodiscard]] std::optional<std::pair<std::string, std::string>> move_chip_lines(const AppState& state);
// The chip 14 px right of and below the pointer, over the whole window.
std::optional<ui::Element> move_drag_chip(const AppState& state);

}  // namespace corvanta::app::views::video
