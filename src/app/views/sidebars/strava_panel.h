#pragma once
// The left rail's Strava tab: connect, the sign-in wait, a connection error, or the athlete's
// activities month by month.
#include <cstdint>
#include <string>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::strava_panel {

// "Mar 2025"; an empty month name outside 1..12 (" 2025").
[[nodiscard]] std::string month_label(std::int32_t year, std::uint32_t month);

// The tab's content: a scrollable filling the rail around the screen of the connection state.
ui::Element panel(const AppState& state);
// The question before a picked activity replaces the project's ride, over a dimmed window.
ui::Element replace_ride_dialog(const AppState& state);

}  // namespace corvanta::app::views::strava_panel
