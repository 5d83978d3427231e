// Options of the graph widgets (power, heart-rate and elevation graphs), the map widgets (mini
// map, track map, tile map) and the motorsport widgets (G-force, lean angle, lap and sector
// panels). A selected overlay of a served kind takes graph and map options as its own values;
// motorsport options always go to one target element.
#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "app/handlers/style_edit.h"
#include "app/handlers/style_row_forms.h"
#include "app/handlers/styles.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/tile_map_state.h"
#include "app/steps/input_filters.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

namespace st = compositor::style;
template <class T>
using Own = std::optional<T> st::InstanceStyle::*;
template <class T>
using Global = T st::OverlayStyles::*;

void ease_switch(AppState& state, std::string_view key, bool old, bool now) {
    state.editor.ui_animations.ease_to(key, now ? 1.0f : 0.0f, old ? 1.0f : 0.0f);
}

// ---- graph options --------------------------------------------------------------------------------

template <class T>
void flip_position(AppState& state, OverlayType kind, Global<T> global, Own<T> own, std::string_view label) {
    record(state, label);
    auto& styles = state.document.overlay.styles;
    const T g = styles.*global;
    const auto flip = [](T v) { return v == T::OnMarker ? T::TopLeft : T::OnMarker; };
    if (OverlayElement* e = selected_of(state, {kind})) {
        const T next = flip((e->style.*own).value_or(g));
        e->style.*own = next == g ? std::nullopt : std::optional<T>(next);
    } else {
        styles.*global = flip(g);
    }
}

// ---- map targets ----------------------------------------------------------------------------------

OverlayElement* selected_map(AppState& state) { return selected_of(state, {OverlayType::MiniMap, OverlayType::TrackMap}); }

// The value a map option compares or flips: the selected map's, else the first mini map's, else
// the layout-wide one.
template <class T>
T current_map_value(AppState& state, OverlayType first_kind, Own<T> own, T global) {
    OverlayElement* e = first_kind == OverlayType::TileMap ? selected_of(state, {OverlayType::TileMap}) : selected_map(state);
    if (!e) e = first_of(state, first_kind);
    return e && e->style.*own ? *(e->style.*own) : global;
}

void refit(AppState& state) { rebuild_route_map_paths(state); }

float reduce_degrees(float v) {
    float r = std::fmod(v, 360.0f);
    if (r < 0) r += 360.0f;
    return r;
}

std::string rotation_text(float angle) {
    if (std::fabs(angle - std::trunc(angle)) <= 0.001f) return fmt::format("{:.0f}", std::trunc(angle));
    return fmt::format("{:.1f}", angle);
}

float current_rotation(AppState& state) {
    return reduce_degrees(current_map_value(state, OverlayType::MiniMap, &st::InstanceStyle::minimap_rotation,
                                            state.document.overlay.styles.minimap_rotation));
}

// A continuous value kept in [lo, hi]: the target's own value, compared within `threshold`.
// Returns false when nothing changes.
bool continuous_own(OverlayElement& e, Own<float> own, float value, float fallback, float lo, float hi, float threshold,
                    float base) {
    const float v = std::clamp(value, lo, hi);
    const float current = std::clamp((e.style.*own).value_or(fallback), lo, hi);
    if (std::fabs(v - current) < threshold) return false;
    e.style.*own = std::fabs(v - base) < threshold ? std::nullopt : std::optional<float>(v);
    return true;
}

void tile_refresh(AppState& state) {
    state.overlay_canvas.clear_tile_map();
    // Every view is asked for again; a map still being composed is taken in by the poll first.
    state.tile_map.last_request.clear();
    state.tile_map.requests_pending = !state.tile_map.pending.empty();
}

// Route map colours: a selected map overlay stores the colour's text unless it matches the
// layout-wide colour; otherwise the layout-wide colour changes.
void route_map_color(AppState& state, std::optional<Color> color, Own<std::string> own, Global<std::optional<std::string>> global,
                     std::string_view label) {
    if (color && !is_finite(*color)) return;
    record(state, label);
    auto& styles = state.document.overlay.styles;
    if (OverlayElement* e = selected_map(state)) {
        std::optional<std::string> text;
        if (color) {
            const auto g =
                styles.*global ? compositor::overlay::canvas::styles_state::parse_hex_color(*(styles.*global)) : std::nullopt;
            const bool differs = !g || std::fabs(g->r - color->r) >= 0.001f || std::fabs(g->g - color->g) >= 0.001f ||
                                 std::fabs(g->b - color->b) >= 0.001f || std::fabs(g->a - color->a) >= 0.001f;
            if (differs) text = hex_text(*color);
        }
        e->style.*own = std::move(text);
        return;
    }
    styles.*global = color ? hex_text(*color) : std::nullopt;
}

// ---- motorsport targets -----------------------------------------------------------------------------

template <class T>
void motorsport_choice(AppState& state, OverlayElement* e, Own<T> own, T value, T fallback, std::string_view label,
                       std::string_view key) {
    if (!e) return;
    if ((e->style.*own).value_or(fallback) == value) return;
    const ElementId id = e->id;
    record(state, label);
    element_mut(state, id)->style.*own = value == fallback ? std::nullopt : std::optional<T>(value);
    pop(state, key);
}

}  // namespace

void motorsport_continuous(AppState& state, OverlayElement* e, Own<float> own, float value, float lo, float hi, float fallback,
                           std::string_view label, std::string_view key) {
    if (!e || !std::isfinite(value)) return;
    OverlayElement probe = *e;
    if (!continuous_own(probe, own, value, fallback, lo, hi, 0.001f, fallback)) return;
    const ElementId id = e->id;
    record(state, label);
    element_mut(state, id)->style.*own = probe.style.*own;
    pop(state, key);
}

// On (or no value) becomes off; off becomes no value.
void motorsport_switch(AppState& state, OverlayElement* e, Own<bool> own, std::string_view label, std::string_view key) {
    if (!e) return;
    const bool old = (e->style.*own).value_or(true);
    const ElementId id = e->id;
    record(state, label);
    element_mut(state, id)->style.*own = old ? std::optional<bool>(false) : std::nullopt;
    ease_switch(state, key, old, !old);
}

// ---- graphs -----------------------------------------------------------------------------------------

void change_watts_position(AppState& state) {
    flip_position(state, OverlayType::PowerGraph, &st::OverlayStyles::power_graph_watts_position,
                  &st::InstanceStyle::power_graph_watts_position, "Change Watts Position");
}

void change_bpm_position(AppState& state) {
    flip_position(state, OverlayType::HeartRateGraph, &st::OverlayStyles::hr_graph_bpm_position,
                  &st::InstanceStyle::hr_graph_bpm_position, "Change BPM Position");
}

void change_elevation_scale(AppState& state, float scale) {
    if (!std::isfinite(scale)) return;
    if (OverlayElement* e = selected_of(state, {OverlayType::ElevationGraph})) {
        OverlayElement probe = *e;
        if (!continuous_own(probe, &st::InstanceStyle::elevation_scale, scale, state.document.overlay.styles.elevation_scale,
                            0.25f, 2.0f, 0.001f, state.document.overlay.styles.elevation_scale))
            return;
        const ElementId id = e->id;
        record(state, "Change Elevation Scale");
        element_mut(state, id)->style.elevation_scale = probe.style.elevation_scale;
        return;
    }
    record(state, "Change Elevation Scale");
    state.document.overlay.styles.elevation_scale = std::clamp(scale, 0.25f, 2.0f);
}

void change_elevation_view_range(AppState& state, ElevationViewRange range) {
    if (OverlayElement* e = selected_of(state, {OverlayType::ElevationGraph})) {
        const auto g = state.document.overlay.styles.elevation_view_range;
        if (e->style.elevation_view_range.value_or(g) == range) return;
        const ElementId id = e->id;
        record(state, "Change Elevation View Range");
        element_mut(state, id)->style.elevation_view_range = range == g ? std::nullopt : std::optional(range);
        return;
    }
    record(state, "Change Elevation View Range");
    state.document.overlay.styles.elevation_view_range = range;
}

void set_elevation_range(AppState& state, ElementId id, bool on) {
    OverlayElement* e = element_mut(state, id);
    if (!e || e->overlay_type != OverlayType::ElevationGraph) return;
    const bool old = e->style.elevation_trim_to_clip.value_or(false);
    if (old == on) return;
    record(state, "Set Elevation Range");
    element_mut(state, id)->style.elevation_trim_to_clip = on ? std::optional<bool>(true) : std::nullopt;
    state.editor.ui_animations.spring_element_to("elevation_graph.export_length", item_id(id), on ? 1.0f : 0.0f,
                                                 old ? 1.0f : 0.0f);
}

// ---- maps -------------------------------------------------------------------------------------------

void change_route_map_style(AppState& state, MiniMapStyle style) {
    auto& styles = state.document.overlay.styles;
    if (OverlayElement* e = selected_map(state)) {
        if (e->style.minimap_style.value_or(styles.minimap_style) == style) return;
        const ElementId id = e->id;
        record(state, "Change Style");
        element_mut(state, id)->style.minimap_style = style == styles.minimap_style ? std::nullopt : std::optional(style);
        pop(state, "route_map.style");
        return;
    }
    const auto old = styles.minimap_style;
    record(state, "Change Style");
    styles.minimap_style = style;
    if (old != style) pop(state, "route_map.style");
}

void set_minimap_rotation(AppState& state, float degrees) {
    const float angle = reduce_degrees(degrees);
    if (OverlayElement* e = selected_map(state)) {
        const float g = reduce_degrees(state.document.overlay.styles.minimap_rotation);
        e->style.minimap_rotation = std::fabs(angle - g) <= 0.001f ? std::nullopt : std::optional<float>(angle);
    } else {
        state.document.overlay.styles.minimap_rotation = angle;
    }
    refit(state);
    state.editor.mini_map_rotation_input = rotation_text(angle);
}

void rotate_mini_map(AppState& state, float delta) {
    if (!std::isfinite(delta)) return;
    record(state, "Rotate Mini Map");
    set_minimap_rotation(state, current_rotation(state) + delta);
}

void mini_map_rotation_input_changed(AppState& state, std::string text) {
    state.editor.mini_map_rotation_input = filter_numeric_input(text, false);
}

void set_mini_map_rotation(AppState& state) {
    const std::string& text = state.editor.mini_map_rotation_input;
    float v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() || !std::isfinite(v)) {
        state.editor.mini_map_rotation_input = rotation_text(current_rotation(state));
        return;
    }
    record(state, "Set Mini Map Rotation");
    set_minimap_rotation(state, v);
}

namespace {

void store_trim(AppState& state, bool old, bool now) {
    auto& styles = state.document.overlay.styles;
    if (OverlayElement* e = selected_map(state))
        e->style.minimap_trim_to_clip = now == styles.minimap_trim_to_clip ? std::nullopt : std::optional<bool>(now);
    else
        styles.minimap_trim_to_clip = now;
    refit(state);
    state.editor.ui_animations.spring_to("route_map.trim_to_clip", now ? 1.0f : 0.0f, old ? 1.0f : 0.0f);
}

bool current_trim(AppState& state) {
    return current_map_value(state, OverlayType::MiniMap, &st::InstanceStyle::minimap_trim_to_clip,
                             state.document.overlay.styles.minimap_trim_to_clip);
}

}  // namespace

void toggle_map_trim(AppState& state) {
    record(state, "Toggle Map Trim");
    const bool old = current_trim(state);
    store_trim(state, old, !old);
}

void set_route_range(AppState& state, bool on) {
    const bool old = current_trim(state);
    if (old == on) return;
    record(state, "Set Route Range");
    store_trim(state, old, on);
}

void change_route_map_dot_size(AppState& state, float scale) {
    if (!std::isfinite(scale)) return;
    const float v = std::clamp(scale, 0.7f, 1.4f);
    record(state, "Change Route Map Dot Size");
    if (OverlayElement* e = selected_map(state))
        e->style.minimap_dot_scale =
            std::fabs(v - state.document.overlay.styles.minimap_dot_scale) < 0.001f ? std::nullopt : std::optional<float>(v);
    else
        state.document.overlay.styles.minimap_dot_scale = v;
}

void toggle_route_map_trail(AppState& state) {
    record(state, "Toggle Route Map Trail");
    const bool old = current_map_value(state, OverlayType::MiniMap, &st::InstanceStyle::minimap_show_trail,
                                       state.document.overlay.styles.minimap_show_trail);
    if (OverlayElement* e = selected_map(state))
        e->style.minimap_show_trail =
            !old == state.document.overlay.styles.minimap_show_trail ? std::nullopt : std::optional<bool>(!old);
    else
        state.document.overlay.styles.minimap_show_trail = !old;
    ease_switch(state, "route_map.show_trail", old, !old);
}

void change_route_map_line_thickness(AppState& state, MiniMapRouteWidth width) {
    const auto old = current_map_value(state, OverlayType::MiniMap, &st::InstanceStyle::minimap_route_width,
                                       state.document.overlay.styles.minimap_route_width);
    record(state, "Change Route Map Line Thickness");
    if (OverlayElement* e = selected_map(state))
        e->style.minimap_route_width =
            width == state.document.overlay.styles.minimap_route_width ? std::nullopt : std::optional(width);
    else
        state.document.overlay.styles.minimap_route_width = width;
    if (old != width) pop(state, "route_map.route_width");
}

void change_route_map_dot_color(AppState& state, std::optional<Color> color) {
    route_map_color(state, color, &st::InstanceStyle::minimap_dot_color, &st::OverlayStyles::minimap_dot_color,
                    "Change Route Map Dot Color");
}

void route_map_dot_color_picked(AppState& state, std::optional<Color> color) {
    if (color) change_route_map_dot_color(state, color);
}

void change_route_map_base_color(AppState& state, std::optional<Color> color) {
    route_map_color(state, color, &st::InstanceStyle::minimap_base_color, &st::OverlayStyles::minimap_base_color,
                    "Change Route Map Base Color");
}

void route_map_base_color_picked(AppState& state, std::optional<Color> color) {
    if (color) change_route_map_base_color(state, color);
}

void change_route_map_progress_color(AppState& state, std::optional<Color> color) {
    route_map_color(state, color, &st::InstanceStyle::minimap_progress_color, &st::OverlayStyles::minimap_progress_color,
                    "Change Route Map Progress Color");
}

void route_map_progress_color_picked(AppState& state, std::optional<Color> color) {
    if (color) change_route_map_progress_color(state, color);
}

// ---- tile map ---------------------------------------------------------------------------------------

void change_tile_map_style(AppState& state, TileMapStyle style) {
    const auto g = state.document.overlay.styles.tilemap_style;
    const auto old = current_map_value(state, OverlayType::TileMap, &st::InstanceStyle::tilemap_style, g);
    if (old == style) return;
    record(state, "Change Style");
    if (OverlayElement* e = selected_of(state, {OverlayType::TileMap}))
        e->style.tilemap_style = style == g ? std::nullopt : std::optional(style);
    else
        state.document.overlay.styles.tilemap_style = style;
    tile_refresh(state);
    pop(state, "tile_map.style");
}

void change_zoom(AppState& state, std::int8_t offset) {
    const auto v = static_cast<std::int8_t>(std::clamp<int>(offset, -5, 5));
    const auto g = state.document.overlay.styles.tilemap_zoom_offset;
    const auto old = current_map_value(state, OverlayType::TileMap, &st::InstanceStyle::tilemap_zoom_offset, g);
    if (old == v) return;
    record(state, "Change Zoom");
    if (OverlayElement* e = selected_of(state, {OverlayType::TileMap}))
        e->style.tilemap_zoom_offset = v == g ? std::nullopt : std::optional(v);
    else
        state.document.overlay.styles.tilemap_zoom_offset = v;
    tile_refresh(state);
}

void tile_continuous(AppState& state, float value, Own<float> own, Global<float> global, float lo, float hi, float threshold,
                     std::string_view label) {
    if (!std::isfinite(value)) return;
    const float v = std::clamp(value, lo, hi);
    const float g = state.document.overlay.styles.*global;
    const float current = std::clamp(current_map_value(state, OverlayType::TileMap, own, g), lo, hi);
    if (std::fabs(v - current) < threshold) return;
    record(state, label);
    if (OverlayElement* e = selected_of(state, {OverlayType::TileMap}))
        e->style.*own = std::fabs(v - g) < threshold ? std::nullopt : std::optional<float>(v);
    else
        state.document.overlay.styles.*global = v;
}

void toggle_gps_track(AppState& state) {
    OverlayElement* e = target_of(state, OverlayType::TileMap);
    if (!e) return;
    const bool old = e->style.tilemap_show_track.value_or(false);
    const ElementId id = e->id;
    record(state, "Toggle GPS Track");
    element_mut(state, id)->style.tilemap_show_track = old ? std::nullopt : std::optional<bool>(true);
    ease_switch(state, "tile_map.show_track", old, !old);
}

// ---- motorsport -------------------------------------------------------------------------------------

void change_g_force_style(AppState& state, GForceStyle style) {
    motorsport_choice(state, target_of(state, OverlayType::GForce), &st::InstanceStyle::g_force_style, style, GForceStyle::Modern,
                      "Change G-Force Style", "g_force.style");
}

void change_lean_angle_style(AppState& state, LeanAngleStyle style) {
    motorsport_choice(state, target_of(state, OverlayType::LeanAngle), &st::InstanceStyle::lean_angle_style, style,
                      LeanAngleStyle::Modern, "Change Lean Angle Style", "lean_angle.style");
}

void change_panel_style(AppState& state, MotorsportPanelStyle style) {
    OverlayElement* e = selected_of(state, {OverlayType::LapTimer, OverlayType::LapTimes, OverlayType::SectorTimes});
    for (OverlayType k : {OverlayType::LapTimer, OverlayType::LapTimes, OverlayType::SectorTimes})
        if (!e) e = first_of(state, k);
    motorsport_choice(state, e, &st::InstanceStyle::motorsport_panel_style, style, MotorsportPanelStyle::Filled,
                      "Change Panel Style", "motorsport.panel_style");
}

void change_sector_reference(AppState& state, SectorReference reference) {
    motorsport_choice(state, target_of(state, OverlayType::SectorTimes), &st::InstanceStyle::sector_reference, reference,
                      SectorReference::Best, "Change Sector Reference", "sector.reference");
}

void change_lap_times_rows(AppState& state, std::uint16_t rows) {
    OverlayElement* e = target_of(state, OverlayType::LapTimes);
    if (!e) return;
    const auto v = std::min<std::uint16_t>(rows, 20);
    if (e->style.lap_times_max_rows.value_or(0) == v) return;
    const ElementId id = e->id;
    record(state, "Change Lap Times Rows");
    element_mut(state, id)->style.lap_times_max_rows = v == 0 ? std::nullopt : std::optional(v);
    pop(state, "lap_times.max_rows");
}

}  // namespace corvanta::app::handlers::ui::styles
