#pragma once
// The single-value readout panels: heart rate, heart-rate zone and cadence; temperature,
// elevation, grade, distance and timer; the race goal pair; the pace trio; the clock. Also the
// race goal editor they share.
#include <optional>
#include <string>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

using compositor::layout::OverlayType;

// Heart rate, heart-rate zone and cadence.
ui::Element heart_rate_family_panel(const AppState& state, OverlayType kind);
// Temperature, elevation, both grades, distance and timer.
ui::Element readout_panel(const AppState& state, OverlayType kind);
// Finish projection and pace vs target.
ui::Element race_goal_panel(const AppState& state, OverlayType kind);
// Pace, average pace and grade adjusted pace.
ui::Element pace_panel(const AppState& state, OverlayType kind);
ui::Element clock_panel(const AppState& state);

// Distance presets, custom distance, goal time and the target pace line.
ui::Element race_goal_section(const AppState& state);
// 0..3 for 5K, 10K, Half, Full (within 1 m); 4 otherwise.
[[nodiscard]] std::size_t race_distance_preset(std::optional<double> metres);
// "Target pace: 4:58 /km"; none without a distance (goal, else the track's) or a goal time.
[[nodiscard]] std::optional<std::string> target_pace_text(const AppState& state);

}  // namespace corvanta::app::views::inspector
