#pragma once
// Options of the graph widgets (power, heart-rate and elevation graphs), the map widgets (mini
// map, track map, tile map) and the motorsport widgets (G-force, lean angle, lap and sector
// panels). A selected overlay of a served kind takes graph and map options as its own values;
// motorsport options always go to one target element.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/edits/element_edits.h"

namespace corvanta::app::edits {

// ---- the forms of the style rows ----------------------------------------------------------------
// The lap and sector panels share one look: the selected panel, else the first lap timer, lap
// times or sector times.
[[nodiscard]] OverlayElement* motorsport_panel(DocumentEdit& edit);
// The element stores the value kept within lo..hi, none for `fallback`; then the key pops.
void motorsport_continuous(DocumentEdit& edit, OverlayElement* e, OwnValue<float> own, float value, float lo, float hi,
                           float fallback, std::string_view label, std::string_view key);
// On (or no value) becomes off; off becomes no value. Nothing without an element.
void motorsport_switch(DocumentEdit& edit, OverlayElement* e, OwnValue<bool> own, std::string_view label, std::string_view key);
// The selected tile map's own value, else the layout-wide one, kept within lo..hi. True when it
// took an undo step.
bool tile_continuous(DocumentEdit& edit, float value, OwnValue<float> own, float compositor::style::OverlayStyles::*global,
                     float lo, float hi, float threshold, std::string_view label);

// ---- graphs -----------------------------------------------------------------------------------
void change_watts_position(DocumentEdit& edit);
void change_bpm_position(DocumentEdit& edit);
void change_elevation_scale(DocumentEdit& edit, float scale);
void change_elevation_view_range(DocumentEdit& edit, ElevationViewRange range);
void set_elevation_range(DocumentEdit& edit, ElementId id, bool on);

// ---- route maps -------------------------------------------------------------------------------
// The angle, within 0..360, the selected map (else the first mini map, else the layout) is turned.
[[nodiscard]] float mini_map_rotation(DocumentEdit& edit);
// The same angle read from the document with `selected` the selected overlay.
[[nodiscard]] float mini_map_rotation_of(const Document& document, const std::optional<ElementId>& selected);
// Turns the mini map by `delta` degrees from where it stands; answers the angle stored, none for a
// delta that is not a number.
std::optional<float> rotate_mini_map_by(DocumentEdit& edit, float delta);
// Turns the mini map to `degrees`; answers the angle stored.
float set_mini_map_rotation_to(DocumentEdit& edit, float degrees);
void toggle_map_trim(DocumentEdit& edit);
void set_route_range(DocumentEdit& edit, bool on);
void change_route_map_dot_size(DocumentEdit& edit, float scale);
void toggle_route_map_trail(DocumentEdit& edit);
void change_route_map_line_thickness(DocumentEdit& edit, MiniMapRouteWidth width);
// No colour: the look's own. A chooser's answer without a colour (a cancel) changes nothing.
void change_route_map_dot_color(DocumentEdit& edit, std::optional<Color> color);
void route_map_dot_color_picked(DocumentEdit& edit, std::optional<Color> color);
void change_route_map_base_color(DocumentEdit& edit, std::optional<Color> color);
void route_map_base_color_picked(DocumentEdit& edit, std::optional<Color> color);
void change_route_map_progress_color(DocumentEdit& edit, std::optional<Color> color);
void route_map_progress_color_picked(DocumentEdit& edit, std::optional<Color> color);

// ---- tile map ---------------------------------------------------------------------------------
void change_tile_map_style(DocumentEdit& edit, TileMapStyle style);
void change_zoom(DocumentEdit& edit, std::int8_t offset);
void toggle_gps_track(DocumentEdit& edit);

// ---- motorsport -------------------------------------------------------------------------------
void change_lap_times_rows(DocumentEdit& edit, std::uint16_t rows);

}  // namespace corvanta::app::edits
