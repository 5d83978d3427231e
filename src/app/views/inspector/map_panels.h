#pragma once
// The panels of the route and track maps, the tile map and the compass.
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

ui::Element route_map_panel(const AppState& state, OverlayType kind);
ui::Element tile_map_panel(const AppState& state);
ui::Element compass_panel(const AppState& state);

// The three route colours: whether each is custom (the element's own text parses, else the
// kind-wide colour is set) and the colour itself.
enum class RouteColour : std::uint8_t { Base, Progress, Dot };
[[nodiscard]] std::optional<Color> route_colour(const AppState& state, RouteColour which);

}  // namespace corvanta::app::views::inspector
