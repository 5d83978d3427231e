#pragma once
// The editor's left column: the rail of tabs and the panel of the chosen tab, or the bare rail
// with an expand chevron while collapsed.
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

// The rail's tabs; the value is the byte kept in EditorViewState::left_panel.
enum class RailTab : std::uint8_t { Files = 0, Overlays = 1, Animations = 2, Strava = 3, Compare = 4, Moves = 5 };

inline constexpr float kRailWidth = 48;
inline constexpr float kCollapsedSidebarWidth = 44;

[[nodiscard]] std::string_view rail_label(RailTab tab);
// Upper-case title of a tab's panel ("FILES").
[[nodiscard]] std::string_view panel_title(RailTab tab);
// Tabs shown on the rail, top to bottom: Moves only with a 360 clip, Compare only with the beta.
[[nodiscard]] std::vector<RailTab> visible_rail_tabs(const AppState& state);

// `width` is 48 on the open sidebar and 44 while collapsed (40-px buttons, 2 px at the sides).
ui::Element left_rail(const AppState& state, float width = kRailWidth);
ui::Element left_sidebar(const AppState& state);

}  // namespace corvanta::app::views
