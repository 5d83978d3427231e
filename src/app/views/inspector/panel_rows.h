#pragma once
// Rows shared by the graph, map, segment, motorsport and board panels and by the STYLE kind
// options of the same kinds: each stepped setting is computed once (its value text and the
// minus / plus messages, none at a bound) and drawn by whichever builder shows it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/state/app_state.h"
#include "app/state/kind_table.h"
#include "app/views/kit/style_members.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// A stepped value: its text, and the messages of the two buttons (none: the end is reached).
struct Stepped {
    std::string text;
    std::optional<Message> minus;
    std::optional<Message> plus;
};
ui::Element stepper(std::string_view label, const Stepped& s);

// What the style members read, taken from the state.
[[nodiscard]] StyleContext style_context(const AppState& state);
// The option list of a style member, or an empty list when the key is unknown.
[[nodiscard]] std::vector<StyleOptionItem> member_options(const AppState& state, std::string_view key);
// The picker of a style member, animated by the key's value.
ui::Element member_picker(const AppState& state, std::string_view key);

// A panel toggle row: switch position from the key's animation, padding 10 by 12.
ui::Element panel_toggle(const EditorViewState& editor, std::string_view label, std::string_view key, bool on, Message message,
                         std::optional<std::string_view> description = std::nullopt);

// ---- elevation profile ------------------------------------------------------------------------
[[nodiscard]] Stepped elevation_scale_step(const AppState& state);
// "Full Ride", "10 km" / "10 mi" ...; codes above 4 read as the whole ride.
[[nodiscard]] std::string_view view_range_label(compositor::style::ElevationViewRange range, bool imperial);
[[nodiscard]] Stepped elevation_view_range_step(const AppState& state);

// ---- power and heart-rate graphs ---------------------------------------------------------------
enum class GraphKind : std::uint8_t { Power, HeartRate };
struct GraphReadout {
    bool value_shown = true;
    bool top_left = false;
    bool zone_shown = true;
};
[[nodiscard]] GraphReadout graph_readout(const AppState& state, GraphKind graph);
[[nodiscard]] Message graph_value_toggle(GraphKind graph);
[[nodiscard]] Message graph_zone_toggle(GraphKind graph);
[[nodiscard]] Message graph_position_toggle(GraphKind graph);
[[nodiscard]] std::string_view position_text(bool top_left);

// ---- route and tile maps ----------------------------------------------------------------------
// The route settings' element: the selected route or track map, else the first route map.
[[nodiscard]] const OverlayElement* route_settings_element(const AppState& state);
[[nodiscard]] Stepped route_dot_size_step(const AppState& state);
ui::Element rotation_row(const EditorViewState& editor);
[[nodiscard]] Stepped zoom_offset_step(const AppState& state);
[[nodiscard]] Stepped map_opacity_step(const AppState& state);
// The effective opacity of the tile map (an element's own value kept in 0..1).
[[nodiscard]] float map_opacity(const AppState& state);

// ---- segments ---------------------------------------------------------------------------------
// The hold preset nearest to `seconds`: 0 "3s", 1 "5s", 2 "10s" (ties to the shorter time).
[[nodiscard]] std::size_t nearest_hold_preset(float seconds);
inline constexpr float kHoldPresets[] = {3.0f, 5.0f, 10.0f};
// The theme of a segment kind: the first element's theme override, else the layout's theme.
[[nodiscard]] compositor::segment_overlay::ThemeType segment_theme(const Document& document, OverlayType kind);

}  // namespace corvanta::app::views::inspector
