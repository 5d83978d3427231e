#pragma once
// Handlers of the layout-wide accent and gradient accent colours the preferences keep, and the
// accent choosers; the per-kind colours and palettes are edits of the document
// (app/edits/style_colors.h).
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::ui::colors {

void change_global_accent_color(AppState& state, Color color);
Task choose_accent_color(AppState& state);
void accent_color_picked(AppState& state, std::optional<Color> color);
void change_global_gradient_accent_color(AppState& state, Color color);
Task choose_gradient_accent_color(AppState& state);
void gradient_accent_color_picked(AppState& state, std::optional<Color> color);
Task choose_overlay_accent_color(AppState& state, OverlayType kind);

}  // namespace corvanta::app::handlers::ui::colors
