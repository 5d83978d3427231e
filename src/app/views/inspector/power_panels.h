#pragma once
// The power family's panels: power (with the angular side gauge), power zone, normalized power,
// average power / VI / kilojoules, W' balance, W/kg, training stress and time in zones.
#include <cstdint>
#include <optional>
#include <string>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

using compositor::layout::OverlayType;

ui::Element power_panel(const AppState& state);
ui::Element power_zone_panel(const AppState& state);
ui::Element normalized_power_panel(const AppState& state);
// Average power, variability index and kilojoules.
ui::Element power_summary_panel(const AppState& state, OverlayType kind);
ui::Element wbal_panel(const AppState& state);
ui::Element power_to_weight_panel(const AppState& state);
ui::Element tss_panel(const AppState& state);
ui::Element time_in_zones_panel(const AppState& state);

// The NP gauge's Auto row: "FTP 250 W" with an FTP above 0, else "Auto 400 W".
[[nodiscard]] std::string np_auto_text(std::optional<std::uint16_t> ftp);

}  // namespace corvanta::app::views::inspector
