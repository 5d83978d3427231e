#pragma once
// Handlers of the accent, gradient accent and per-kind palette colours.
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
void set_overlay_gradient_accent(AppState& state, OverlayType kind, Color color);
void reset_overlay_gradient_accent(AppState& state, OverlayType kind);
void reset_all_gradient_accent_overrides(AppState& state);
Task choose_overlay_accent_color(AppState& state, OverlayType kind);
void overlay_gradient_accent_picked(AppState& state, std::optional<Color> color, OverlayType kind);
void set_overlay_cyberpunk_palette(AppState& state, std::string palette, OverlayType kind);
void reset_overlay_cyberpunk_palette(AppState& state, OverlayType kind);

}  // namespace corvanta::app::handlers::ui::colors
