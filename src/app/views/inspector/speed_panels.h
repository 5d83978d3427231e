#pragma once
// The speed gauge and average speed panels and their pieces: the speed unit list, the dial's
// maximum speed and the speed graph's line options.
#include <optional>
#include <string>
#include <string_view>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using compositor::style::SpeedUnit;

ui::Element speed_gauge_panel(const AppState& state);
// Avg Speed and Section Avg Speed.
ui::Element avg_speed_panel(const AppState& state, OverlayType kind);

// The six units of an element, "Auto (km/h)" or "Auto (mph)" first.
ui::Element speed_unit_picker(const AppState& state, const OverlayElement& element);
// The speed graph's "GRAPH" content: line and dot colours and the line thickness.
ui::Element speed_graph_section(const AppState& state, const OverlayElement& element);
// The titled "MAX SPEED" section for an element, or for the kind-wide maximum.
ui::Element max_speed_section(const AppState& state, const OverlayElement* element);
// The speed gauge's STYLE list: eleven looks, and the angular side gauge with an element.
ui::Element speed_gauge_style_options(const AppState& state, const OverlayElement* element);
// "Auto", "0.1 km", "0.1 mi" of the layout-wide section window.
ui::Element section_window_selector(const AppState& state);

// The unit label of an element's speeds ("km/h" ... "Mach"); auto and none by the unit system.
[[nodiscard]] std::string_view speed_unit_name(const Document& document, const OverlayElement* element);
// A dial maximum in the element's unit: whole numbers, Mach with four decimals; none when not finite.
[[nodiscard]] std::optional<std::string> max_speed_text(double mps, SpeedUnit unit, bool imperial);

}  // namespace corvanta::app::views::inspector
