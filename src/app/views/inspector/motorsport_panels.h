#pragma once
// The panels of the G-force meter, lap counter, lap timer, lap times table, lean angle and sector
// times: one head, then the few settings these widgets have, then the colours.
#include "app/state/app_state.h"
#include "app/views/inspector/panel_rows.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

ui::Element g_force_panel(const AppState& state);
ui::Element lap_timing_panel(const AppState& state, OverlayType kind);
ui::Element lap_times_panel(const AppState& state);
ui::Element lean_angle_panel(const AppState& state);

// The stepped settings: "1.5g", "Off" / "5.0s", "Auto" / "20".
[[nodiscard]] Stepped max_g_step(const AppState& state);
[[nodiscard]] Stepped sector_hold_step(const AppState& state);
[[nodiscard]] Stepped max_rows_step(const AppState& state);

}  // namespace corvanta::app::views::inspector
