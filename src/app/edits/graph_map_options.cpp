// The edits of the graph, map and motorsport widgets' options.
#include "app/edits/graph_map_options.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app::edits {

namespace {

namespace st = compositor::style;
// An element's own setting, where no value means it follows the layout-wide style or, for options
// without one, a fixed default.
template <class T>
using Own = std::optional<T> st::InstanceStyle::*;
// A setting shared by the whole layout, used by elements that hold no value of their own.
template <class T>
using Global = T st::OverlayStyles::*;

void ease_switch(DocumentEdit& edit, std::string_view key, bool old, bool now) {
    edit.ease_to(key, now ? 1.0f : 0.0f, old ? 1.0f : 0.0f);
}

// ---- graph options --------------------------------------------------------------------------------

template <class T>
void flip_position(DocumentEdit& edit, OverlayType kind, Global<T> global, Own<T> own, std::string_view label) {
    edit.record(label);
    auto& styles = edit.document.overlay.styles;
    const T g = styles.*global;
    // Any position other than OnMarker goes to OnMarker, so the option only ever lands on one of
    // these two.
    const auto flip = [](T v) { return v == T::OnMarker ? T::TopLeft : T::OnMarker; };
    if (OverlayElement* e = selected_of(edit, {kind})) {
        const T next = flip((e->style.*own).value_or(g));
        // A result equal to the layout's is stored as no value. With a layout at TopLeft, the
        // first flip stores OnMarker on the element and the second clears it, so it follows the
        // layout again.
        e->style.*own = next == g ? std::nullopt : std::optional<T>(next);
    } else {
        styles.*global = flip(g);
    }
}

// ---- map targets ----------------------------------------------------------------------------------

constexpr std::initializer_list<OverlayType> kRouteMaps = {OverlayType::MiniMap, OverlayType::TrackMap};

OverlayElement* selected_map(DocumentEdit& edit) { return selected_of(edit, kRouteMaps); }

// The value a map option compares or flips: the selected map's, else the first mini map's, else
// the layout-wide one.
template <class T>
T current_map_value(const Document& document, const std::optional<ElementId>& selected, OverlayType first_kind, Own<T> own,
                    T global) {
    // Only a selected tile map counts for tile map options, while a mini map option also accepts a
    // selected track map.
    const OverlayElement* e = first_kind == OverlayType::TileMap ? selected_of(document, selected, {OverlayType::TileMap})
                                                                 : selected_of(document, selected, kRouteMaps);
    if (!e) e = first_of(document, first_kind);
    // Tests whether the element has a value, not what it is: an own value of false still wins over
    // a layout-wide true.
    return e && e->style.*own ? *(e->style.*own) : global;
}

template <class T>
T current_map_value(DocumentEdit& edit, OverlayType first_kind, Own<T> own, T global) {
    return current_map_value(std::as_const(edit.document), edit.selected_overlay, first_kind, own, global);
}

// The mini and track maps fit their paths again.
void refit(DocumentEdit& edit) { edit.refresh(Refresh::RouteMaps); }

// Within 0 to 360: a hair under 0 rounds to a whole turn, which is 0, and -0 is 0.
float reduce_degrees(float v) {
    // fmod keeps the sign, hence the turn added below: 725 gives 5, and -90 stays -90 and then
    // becomes 270.
    float r = std::fmod(v, 360.0f);
    if (r < 0) r += 360.0f;
    return r >= 360.0f || r == 0 ? 0.0f : r;
}

float current_rotation(DocumentEdit& edit) { return mini_map_rotation_of(edit.document, edit.selected_overlay); }

// A continuous value kept in [lo, hi]: the target's own value, compared within `threshold`.
// Returns false when nothing changes.
bool continuous_own(OverlayElement& e, Own<float> own, float value, float fallback, float lo, float hi, float threshold,
                    float base) {
    // Callers must pass a finite value, since clamp lets a NaN through.
    const float v = std::clamp(value, lo, hi);
    // The current value is clamped as well, so a stored 3 with an upper limit of 2 counts as 2,
    // and asking for 2 changes nothing.
    const float current = std::clamp((e.style.*own).value_or(fallback), lo, hi);
    if (std::fabs(v - current) < threshold) return false;
    // base is the value that is kept as no value, while fallback is what an unset field reads as;
    // both callers here pass the same number for the two.
    e.style.*own = std::fabs(v - base) < threshold ? std::nullopt : std::optional<float>(v);
    return true;
}

// The tile map's views are composed again.
void tile_refresh(DocumentEdit& edit) { edit.refresh(Refresh::TileMap); }

// Route map colours: a selected map overlay stores the colour's text unless it matches the
// layout-wide colour; otherwise the layout-wide colour changes.
void route_map_color(DocumentEdit& edit, std::optional<Color> color, Own<std::string> own,
                     Global<std::optional<std::string>> global, std::string_view label) {
    // Checked before the step is recorded, so an unusable colour leaves no trace. No colour at all
    // passes on and clears the setting.
    if (color && !is_finite(*color)) return;
    edit.record(label);
    auto& styles = edit.document.overlay.styles;
    if (OverlayElement* e = selected_map(edit)) {
        // Stays empty, which makes the map follow the layout, both when no colour was given and
        // when the colour matches the layout's.
        std::optional<std::string> text;
        if (color) {
            const auto g =
                styles.*global ? compositor::overlay::canvas::styles_state::parse_hex_color(*(styles.*global)) : std::nullopt;
            // A layout colour that is unset or cannot be parsed counts as different. The tolerance
            // of 0.001 is below one step of an 8-bit channel, 1/255 or about 0.0039, so
            // neighbouring colours are still told apart.
            const bool differs = !g || std::fabs(g->r - color->r) >= 0.001f || std::fabs(g->g - color->g) >= 0.001f ||
                                 std::fabs(g->b - color->b) >= 0.001f || std::fabs(g->a - color->a) >= 0.001f;
            if (differs) text = hex_text(*color);
        }
        e->style.*own = std::move(text);
        return;
    }
    // With no map selected, no colour clears the layout-wide one.
    styles.*global = color ? hex_text(*color) : std::nullopt;
}

// ---- motorsport targets -----------------------------------------------------------------------------

}  // namespace

// The element must belong to the edit's document, because it is found again there by id without a
// null check. Null, or a value that is not finite, does nothing.
void motorsport_continuous(DocumentEdit& edit, OverlayElement* e, Own<float> own, float value, float lo, float hi, float fallback,
                           std::string_view label, std::string_view key) {
    if (!e || !std::isfinite(value)) return;
    // The change is tried on a copy first, so a value that makes no difference returns before a
    // step is recorded. With a fallback of 1.0 and a stored 1.5, a value of 1.0005 counts as a
    // change and is kept as no value.
    OverlayElement probe = *e;
    if (!continuous_own(probe, own, value, fallback, lo, hi, 0.001f, fallback)) return;
    // The id is taken before the step and the element looked up again after it, so the write does
    // not depend on the old pointer.
    const ElementId id = e->id;
    edit.record(label);
    element_mut(edit.document, id)->style.*own = probe.style.*own;
    edit.pop(key);
}

// On (or no value) becomes off; off becomes no value.
void motorsport_switch(DocumentEdit& edit, OverlayElement* e, Own<bool> own, std::string_view label, std::string_view key) {
    if (!e) return;
    // No value reads as on here, the reverse of the tile map's track switch.
    const bool old = (e->style.*own).value_or(true);
    const ElementId id = e->id;
    edit.record(label);
    element_mut(edit.document, id)->style.*own = old ? std::optional<bool>(false) : std::nullopt;
    ease_switch(edit, key, old, !old);
}

// ---- graphs -----------------------------------------------------------------------------------------

void change_watts_position(DocumentEdit& edit) {
    flip_position(edit, OverlayType::PowerGraph, &st::OverlayStyles::power_graph_watts_position,
                  &st::InstanceStyle::power_graph_watts_position, "Change Watts Position");
}

void change_bpm_position(DocumentEdit& edit) {
    flip_position(edit, OverlayType::HeartRateGraph, &st::OverlayStyles::hr_graph_bpm_position,
                  &st::InstanceStyle::hr_graph_bpm_position, "Change BPM Position");
}

void change_elevation_scale(DocumentEdit& edit, float scale) {
    // Tested first because clamp would pass a NaN on into the style.
    if (!std::isfinite(scale)) return;
    if (OverlayElement* e = selected_of(edit, {OverlayType::ElevationGraph})) {
        // The layout's scale serves as both fallback and base, so bringing the graph back to that
        // scale clears its own value. The copy keeps an unchanged scale from taking a step.
        OverlayElement probe = *e;
        if (!continuous_own(probe, &st::InstanceStyle::elevation_scale, scale, edit.document.overlay.styles.elevation_scale,
                            0.25f, 2.0f, 0.001f, edit.document.overlay.styles.elevation_scale))
            return;
        const ElementId id = e->id;
        edit.record("Change Elevation Scale");
        element_mut(edit.document, id)->style.elevation_scale = probe.style.elevation_scale;
        return;
    }
    // With no elevation graph selected the layout-wide scale is written and the step recorded
    // without comparing to the old value.
    edit.record("Change Elevation Scale");
    edit.document.overlay.styles.elevation_scale = std::clamp(scale, 0.25f, 2.0f);
}

void change_elevation_view_range(DocumentEdit& edit, ElevationViewRange range) {
    if (OverlayElement* e = selected_of(edit, {OverlayType::ElevationGraph})) {
        const auto g = edit.document.overlay.styles.elevation_view_range;
        // Compares with what the graph shows now, its own range or else the layout's, so picking
        // the range in effect takes no step.
        if (e->style.elevation_view_range.value_or(g) == range) return;
        const ElementId id = e->id;
        edit.record("Change Elevation View Range");
        element_mut(edit.document, id)->style.elevation_view_range = range == g ? std::nullopt : std::optional(range);
        return;
    }
    edit.record("Change Elevation View Range");
    edit.document.overlay.styles.elevation_view_range = range;
}

void set_elevation_range(DocumentEdit& edit, ElementId id, bool on) {
    OverlayElement* e = element_mut(edit.document, id);
    // The graph is named by id, so the selection plays no part; another kind of overlay is
    // refused.
    if (!e || e->overlay_type != OverlayType::ElevationGraph) return;
    const bool old = e->style.elevation_trim_to_clip.value_or(false);
    if (old == on) return;
    edit.record("Set Elevation Range");
    // This option has no layout-wide value: on is stored as true and off as no value.
    element_mut(edit.document, id)->style.elevation_trim_to_clip = on ? std::optional<bool>(true) : std::nullopt;
    // Started under the element's own id, so two elevation graphs animate their switches
    // separately.
    edit.spring_element_to("elevation_graph.export_length", item_id(id), on ? 1.0f : 0.0f, old ? 1.0f : 0.0f);
}

// ---- maps -------------------------------------------------------------------------------------------

namespace {

// Records nothing itself: callers must take the undo step first. Returns the angle after
// reduction, which is also what the map shows.
float store_rotation(DocumentEdit& edit, float degrees) {
    const float angle = reduce_degrees(degrees);
    if (OverlayElement* e = selected_map(edit)) {
        // Both sides are reduced before they are compared, so a layout at 370 matches an angle of
        // 10 and the map keeps no value of its own.
        const float g = reduce_degrees(edit.document.overlay.styles.minimap_rotation);
        e->style.minimap_rotation = std::fabs(angle - g) <= 0.001f ? std::nullopt : std::optional<float>(angle);
    } else {
        edit.document.overlay.styles.minimap_rotation = angle;
    }
    refit(edit);
    return angle;
}

}  // namespace

float mini_map_rotation(DocumentEdit& edit) { return current_rotation(edit); }

float mini_map_rotation_of(const Document& document, const std::optional<ElementId>& selected) {
    // Reduced on reading too, so a stored 450 is reported as 90.
    return reduce_degrees(current_map_value(document, selected, OverlayType::MiniMap, &st::InstanceStyle::minimap_rotation,
                                            document.overlay.styles.minimap_rotation));
}

std::optional<float> rotate_mini_map_by(DocumentEdit& edit, float delta) {
    // Returns before the step, so the caller gets no angle and the map stays as it was.
    if (!std::isfinite(delta)) return std::nullopt;
    edit.record("Rotate Mini Map");
    // The turn is added to the angle in effect: 350 turned by 20 gives 370, which is stored as 10.
    return store_rotation(edit, current_rotation(edit) + delta);
}

float set_mini_map_rotation_to(DocumentEdit& edit, float degrees) {
    edit.record("Set Mini Map Rotation");
    return store_rotation(edit, degrees);
}

namespace {

// Callers record the step and read old before calling, as the write below would lose the state the
// animation starts from.
void store_trim(DocumentEdit& edit, bool old, bool now) {
    auto& styles = edit.document.overlay.styles;
    if (OverlayElement* e = selected_map(edit))
        e->style.minimap_trim_to_clip = now == styles.minimap_trim_to_clip ? std::nullopt : std::optional<bool>(now);
    else
        styles.minimap_trim_to_clip = now;
    // Trimming changes which part of the route is drawn, so the paths are fitted again whether the
    // map or the layout was changed.
    refit(edit);
    edit.spring_to("route_map.trim_to_clip", now ? 1.0f : 0.0f, old ? 1.0f : 0.0f);
}

bool current_trim(DocumentEdit& edit) {
    return current_map_value(edit, OverlayType::MiniMap, &st::InstanceStyle::minimap_trim_to_clip,
                             edit.document.overlay.styles.minimap_trim_to_clip);
}

}  // namespace

void toggle_map_trim(DocumentEdit& edit) {
    edit.record("Toggle Map Trim");
    const bool old = current_trim(edit);
    store_trim(edit, old, !old);
}

void set_route_range(DocumentEdit& edit, bool on) {
    const bool old = current_trim(edit);
    // Unlike the toggle, this is told the wanted state, so asking for the state in effect takes no
    // step.
    if (old == on) return;
    edit.record("Set Route Range");
    store_trim(edit, old, on);
}

void change_route_map_dot_size(DocumentEdit& edit, float scale) {
    if (!std::isfinite(scale)) return;
    // A scale of 2.0 is kept as 1.4 and one of 0.1 as 0.7, and it is this limited value that is
    // compared with the layout's below.
    const float v = std::clamp(scale, 0.7f, 1.4f);
    edit.record("Change Route Map Dot Size");
    if (OverlayElement* e = selected_map(edit))
        e->style.minimap_dot_scale =
            std::fabs(v - edit.document.overlay.styles.minimap_dot_scale) < 0.001f ? std::nullopt : std::optional<float>(v);
    else
        edit.document.overlay.styles.minimap_dot_scale = v;
}

void toggle_route_map_trail(DocumentEdit& edit) {
    edit.record("Toggle Route Map Trail");
    // Read before the write, because both the new state and the animation's start come from it.
    const bool old = current_map_value(edit, OverlayType::MiniMap, &st::InstanceStyle::minimap_show_trail,
                                       edit.document.overlay.styles.minimap_show_trail);
    // With the layout's trail on, the first toggle stores false on the selected map; the second
    // gives true, which equals the layout's, so the map's own value is cleared.
    if (OverlayElement* e = selected_map(edit))
        e->style.minimap_show_trail =
            !old == edit.document.overlay.styles.minimap_show_trail ? std::nullopt : std::optional<bool>(!old);
    else
        edit.document.overlay.styles.minimap_show_trail = !old;
    ease_switch(edit, "route_map.show_trail", old, !old);
}

void change_route_map_line_thickness(DocumentEdit& edit, MiniMapRouteWidth width) {
    // The width in effect is taken before the write so that the end of the function can tell
    // whether it changed.
    const auto old = current_map_value(edit, OverlayType::MiniMap, &st::InstanceStyle::minimap_route_width,
                                       edit.document.overlay.styles.minimap_route_width);
    edit.record("Change Route Map Line Thickness");
    if (OverlayElement* e = selected_map(edit))
        e->style.minimap_route_width =
            width == edit.document.overlay.styles.minimap_route_width ? std::nullopt : std::optional(width);
    else
        edit.document.overlay.styles.minimap_route_width = width;
    // The step is recorded for any choice, but the pop plays only when the width differs from the
    // one before.
    if (old != width) edit.pop("route_map.route_width");
}

void change_route_map_dot_color(DocumentEdit& edit, std::optional<Color> color) {
    route_map_color(edit, color, &st::InstanceStyle::minimap_dot_color, &st::OverlayStyles::minimap_dot_color,
                    "Change Route Map Dot Color");
}

// A picker that returns no colour leaves the setting alone, whereas calling the change directly
// with none clears it. The base and progress colours work the same way.
void route_map_dot_color_picked(DocumentEdit& edit, std::optional<Color> color) {
    if (color) change_route_map_dot_color(edit, color);
}

void change_route_map_base_color(DocumentEdit& edit, std::optional<Color> color) {
    route_map_color(edit, color, &st::InstanceStyle::minimap_base_color, &st::OverlayStyles::minimap_base_color,
                    "Change Route Map Base Color");
}

void route_map_base_color_picked(DocumentEdit& edit, std::optional<Color> color) {
    if (color) change_route_map_base_color(edit, color);
}

void change_route_map_progress_color(DocumentEdit& edit, std::optional<Color> color) {
    route_map_color(edit, color, &st::InstanceStyle::minimap_progress_color, &st::OverlayStyles::minimap_progress_color,
                    "Change Route Map Progress Color");
}

void route_map_progress_color_picked(DocumentEdit& edit, std::optional<Color> color) {
    if (color) change_route_map_progress_color(edit, color);
}

// ---- tile map ---------------------------------------------------------------------------------------

void change_tile_map_style(DocumentEdit& edit, TileMapStyle style) {
    const auto g = edit.document.overlay.styles.tilemap_style;
    const auto old = current_map_value(edit, OverlayType::TileMap, &st::InstanceStyle::tilemap_style, g);
    // Compared with the style in effect, so choosing it again neither takes a step nor has the
    // map's views composed again.
    if (old == style) return;
    edit.record("Change Style");
    if (OverlayElement* e = selected_of(edit, {OverlayType::TileMap}))
        e->style.tilemap_style = style == g ? std::nullopt : std::optional(style);
    else
        edit.document.overlay.styles.tilemap_style = style;
    // The composed views were made for the old style, so they are asked for again after the new
    // one is stored.
    tile_refresh(edit);
    edit.pop("tile_map.style");
}

void change_zoom(DocumentEdit& edit, std::int8_t offset) {
    // Limited to -5 to 5 before the comparison: a request for 9 becomes 5, and does nothing if the
    // zoom is already 5.
    const auto v = static_cast<std::int8_t>(std::clamp<int>(offset, -5, 5));
    const auto g = edit.document.overlay.styles.tilemap_zoom_offset;
    const auto old = current_map_value(edit, OverlayType::TileMap, &st::InstanceStyle::tilemap_zoom_offset, g);
    if (old == v) return;
    edit.record("Change Zoom");
    if (OverlayElement* e = selected_of(edit, {OverlayType::TileMap}))
        e->style.tilemap_zoom_offset = v == g ? std::nullopt : std::optional(v);
    else
        edit.document.overlay.styles.tilemap_zoom_offset = v;
    tile_refresh(edit);
}

// Asks for no refresh or animation itself; the answer tells the caller whether a value was
// written.
bool tile_continuous(DocumentEdit& edit, float value, Own<float> own, Global<float> global, float lo, float hi, float threshold,
                     std::string_view label) {
    if (!std::isfinite(value)) return false;
    const float v = std::clamp(value, lo, hi);
    const float g = edit.document.overlay.styles.*global;
    // The value in effect is limited to the same range, so one stored outside it compares as the
    // nearest end.
    const float current = std::clamp(current_map_value(edit, OverlayType::TileMap, own, g), lo, hi);
    if (std::fabs(v - current) < threshold) return false;
    edit.record(label);
    // Only a selected tile map gets its own value, cleared when it falls within the threshold of
    // the layout's; otherwise the layout-wide value changes.
    if (OverlayElement* e = selected_of(edit, {OverlayType::TileMap}))
        e->style.*own = std::fabs(v - g) < threshold ? std::nullopt : std::optional<float>(v);
    else
        edit.document.overlay.styles.*global = v;
    return true;
}

void toggle_gps_track(DocumentEdit& edit) {
    // Falls back to the first tile map when none is selected. The setting lives only on the
    // element, so without a tile map there is nothing to change and no step.
    OverlayElement* e = target_of(edit, OverlayType::TileMap);
    if (!e) return;
    const bool old = e->style.tilemap_show_track.value_or(false);
    const ElementId id = e->id;
    edit.record("Toggle GPS Track");
    // Off is the default here, so switching off clears the field instead of storing false.
    element_mut(edit.document, id)->style.tilemap_show_track = old ? std::nullopt : std::optional<bool>(true);
    ease_switch(edit, "tile_map.show_track", old, !old);
}

// ---- motorsport -------------------------------------------------------------------------------------

OverlayElement* motorsport_panel(DocumentEdit& edit) {
    OverlayElement* e = selected_of(edit, {OverlayType::LapTimer, OverlayType::LapTimes, OverlayType::SectorTimes});
    // Tried in this order only while nothing is found: a lap timer is preferred to lap times, and
    // those to sector times. The result is null when the layout has none of the three.
    for (OverlayType k : {OverlayType::LapTimer, OverlayType::LapTimes, OverlayType::SectorTimes})
        if (!e) e = first_of(edit.document, k);
    return e;
}

void change_lap_times_rows(DocumentEdit& edit, std::uint16_t rows) {
    OverlayElement* e = target_of(edit, OverlayType::LapTimes);
    if (!e) return;
    // At most 20 rows: a request for 35 is kept as 20.
    const auto v = std::min<std::uint16_t>(rows, 20);
    // Zero and no value mean the same, so asking for 0 on an element without a value does nothing,
    // and a 0 is stored below as no value.
    if (e->style.lap_times_max_rows.value_or(0) == v) return;
    const ElementId id = e->id;
    edit.record("Change Lap Times Rows");
    element_mut(edit.document, id)->style.lap_times_max_rows = v == 0 ? std::nullopt : std::optional(v);
    edit.pop("lap_times.max_rows");
}

}  // namespace corvanta::app::edits
