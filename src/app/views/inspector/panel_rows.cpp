/*
 * Turns document and editor state into the rows that inspector panels show: pickers, toggles and
 * steppers with their text and messages. A step function reads the value in effect, from the
 * inspected element or else from the layout-wide styles, formats it, and attaches a minus or plus
 * message only where there is room to move. Stepper messages mostly carry the finished new value,
 * so the limits are applied here as the message is made. The functions read the state and never
 * write it.
 */
#include "app/views/inspector/panel_rows.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector_builders.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/steppers.h"
#include "app/views/kit/style_picker.h"

namespace corvanta::app::views::inspector {

namespace st = compositor::style;
using compositor::segment_overlay::ThemeType;
using K = OverlayType;

// An empty minus or plus in the Stepped is passed on as it is, which tells the row that this
// direction has no message.
ui::Element stepper(std::string_view label, const Stepped& s) { return stepper_row(label, s.text, s.minus, s.plus); }

// Collects what a style member needs to list its options: layout, styles, selection, units and
// segment theme. The fields are filled by position, so their order here must match the struct.
StyleContext style_context(const AppState& state) {
    return StyleContext{state.document.overlay.layout, state.document.overlay.styles, state.editor.selected_overlay,
                        imperial_units(state.document) ? st::UnitSystem::Imperial : st::UnitSystem::Metric,
                        state.document.segment_theme.theme_type};
}

std::vector<StyleOptionItem> member_options(const AppState& state, std::string_view key) {
    const auto* member = style_member(key);
    // An unknown key gives an empty list, so a misspelt key shows as a picker without options
    // rather than as an error.
    if (!member) return {};
    return member->options(style_context(state));
}

ui::Element member_picker(const AppState& state, std::string_view key) {
    // The same key names the style member and its animation value.
    return style_picker(member_options(state, key), state.editor.ui_animations.value(key));
}

// `key` only finds the switch animation; what a click changes is decided by `message`, so the two
// must be kept in step by the caller.
ui::Element panel_toggle(const EditorViewState& editor, std::string_view label, std::string_view key, bool on, Message message,
                         std::optional<std::string_view> description) {
    return toggle_row(label, description, editor.ui_animations.switch_value(key, on), std::move(message), 10, 12, 12);
}

// ---- elevation profile ------------------------------------------------------------------------

namespace {

const OverlayElement* graph_element(const AppState& state, OverlayType kind) {
    return inspected_element(state, kind, ElementPolicy::SelectedOrFirst);
}

// Reads one optional style field through a member pointer. No element and an unset field both give
// nullopt, so callers can go on to the layout-wide value without a null check of their own.
template <class T>
std::optional<T> own(const OverlayElement* e, std::optional<T> st::InstanceStyle::*member) {
    return e ? e->style.*member : std::nullopt;
}

}  // namespace

Stepped elevation_scale_step(const AppState& state) {
    const auto* e = graph_element(state, K::ElevationGraph);
    const auto& styles = state.document.overlay.styles;
    // An element's stored scale is kept in range; the layout-wide one is shown as stored.
    const float s = e ? effective_value(e->style.elevation_scale, std::optional<float>(styles.elevation_scale), 1.0f, 0.25f, 2.0f)
                      : styles.elevation_scale;
    Stepped out{scale_factor_label(s), std::nullopt, std::nullopt};
    // The scale moves in quarters: 1.0 offers 0.75 and 1.25. The tests sit 0.01 inside the limits
    // 0.25 and 2.0 so that a value at a limit gets no further step.
    if (s > 0.26f) out.minus = Message{StyleMessage::ChangeElevationScale{s - 0.25f}};
    if (s < 1.99f) out.plus = Message{StyleMessage::ChangeElevationScale{s + 0.25f}};
    return out;
}

// Imperial units change only the unit name and keep the number, so the 5 km window reads "5 mi".
std::string_view view_range_label(st::ElevationViewRange range, bool imperial) {
    switch (range) {
        case st::ElevationViewRange::Window1km: return imperial ? "1 mi" : "1 km";
        case st::ElevationViewRange::Window2km: return imperial ? "2 mi" : "2 km";
        case st::ElevationViewRange::Window5km: return imperial ? "5 mi" : "5 km";
        case st::ElevationViewRange::Window10km: return imperial ? "10 mi" : "10 km";
        case st::ElevationViewRange::FullRide: break;
    }
    return "Full Ride";
}

Stepped elevation_view_range_step(const AppState& state) {
    using R = st::ElevationViewRange;
    const auto* e = graph_element(state, K::ElevationGraph);
    R v = effective_value(e ? e->style.elevation_view_range : std::nullopt,
                          std::optional<R>(state.document.overlay.styles.elevation_view_range), R::FullRide);
    // A stored number beyond the known ranges becomes Full Ride. The search below has no end test
    // and relies on finding its value in kOrder, so a new range has to be added there and this
    // bound raised.
    if (static_cast<std::uint8_t>(v) > 4) v = R::FullRide;
    // Plus narrows the window along Full Ride, 10, 5, 2, 1; minus widens it.
    static constexpr R kOrder[] = {R::FullRide, R::Window10km, R::Window5km, R::Window2km, R::Window1km};
    std::size_t i = 0;
    while (kOrder[i] != v) ++i;
    Stepped out{std::string(view_range_label(v, imperial_units(state.document))), std::nullopt, std::nullopt};
    // At 5 km the index is 2, so minus sends 10 km and plus 2 km. Full Ride at index 0 has no
    // minus, and 1 km at the end has no plus.
    if (i > 0) out.minus = Message{StyleMessage::ChangeElevationViewRange{kOrder[i - 1]}};
    if (i + 1 < std::size(kOrder)) out.plus = Message{StyleMessage::ChangeElevationViewRange{kOrder[i + 1]}};
    return out;
}

// ---- power and heart-rate graphs ---------------------------------------------------------------

GraphReadout graph_readout(const AppState& state, GraphKind graph) {
    // The three results are, in order, whether the value is shown, whether it sits at the top left
    // instead of on the marker, and whether the zone is shown. Each is settled separately, so an
    // element can override one and take the others from the layout-wide styles.
    const auto& s = state.document.overlay.styles;
    if (graph == GraphKind::Power) {
        const auto* e = graph_element(state, K::PowerGraph);
        return {
            effective_value(own(e, &st::InstanceStyle::show_power_graph_watts), std::optional(s.show_power_graph_watts), true),
            effective_value(own(e, &st::InstanceStyle::power_graph_watts_position), std::optional(s.power_graph_watts_position),
                            st::PowerGraphWattsPosition::OnMarker) == st::PowerGraphWattsPosition::TopLeft,
            effective_value(own(e, &st::InstanceStyle::show_power_graph_zone), std::optional(s.show_power_graph_zone), true)};
    }
    // Any graph that is not the power graph is read as the heart-rate graph, here and in the
    // message helpers below.
    const auto* e = graph_element(state, K::HeartRateGraph);
    return {effective_value(own(e, &st::InstanceStyle::show_hr_graph_bpm), std::optional(s.show_hr_graph_bpm), true),
            effective_value(own(e, &st::InstanceStyle::hr_graph_bpm_position), std::optional(s.hr_graph_bpm_position),
                            st::HrGraphBpmPosition::OnMarker) == st::HrGraphBpmPosition::TopLeft,
            effective_value(own(e, &st::InstanceStyle::show_hr_graph_zone), std::optional(s.show_hr_graph_zone), true)};
}

Message graph_value_toggle(GraphKind g) {
    return g == GraphKind::Power ? Message{StyleMessage::Toggle{StyleToggle::TogglePowerGraphWatts}}
                                 : Message{StyleMessage::Toggle{StyleToggle::ToggleHRGraphBPM}};
}
Message graph_zone_toggle(GraphKind g) {
    return g == GraphKind::Power ? Message{StyleMessage::Toggle{StyleToggle::TogglePowerGraphZone}}
                                 : Message{StyleMessage::Toggle{StyleToggle::ToggleHRGraphZone}};
}
Message graph_position_toggle(GraphKind g) {
    // The position messages name no target position, so the new one has to be worked out where
    // they are handled.
    return g == GraphKind::Power ? Message{StyleMessage::ChangeWattsPosition{}} : Message{StyleMessage::ChangeBPMPosition{}};
}
std::string_view position_text(bool top_left) { return top_left ? "Top Left" : "On Marker"; }

// ---- route and tile maps ----------------------------------------------------------------------

const OverlayElement* route_settings_element(const AppState& state) {
    // Uses the RouteMap policy instead of SelectedOrFirst, so the lookup for route settings can
    // differ from that of the graphs and the tile map.
    return inspected_element(state, K::MiniMap, ElementPolicy::RouteMap);
}

Stepped route_dot_size_step(const AppState& state) {
    const auto* e = route_settings_element(state);
    const float kind_wide = state.document.overlay.styles.minimap_dot_scale;
    // The range 0.7 to 1.4 is given only for an element's own value; with no element the
    // layout-wide scale is shown as stored.
    const float s = e ? effective_value(e->style.minimap_dot_scale, std::optional(kind_wide), 1.0f, 0.7f, 1.4f) : kind_wide;
    Stepped out{fmt::format("{:.1f}x", static_cast<double>(s)), std::nullopt, std::nullopt};
    // Steps are 0.1, and fmax and fmin stop them at the limits: 1.0 offers 0.9 and 1.1, while 0.75
    // steps down to 0.7.
    if (s > 0.71f) out.minus = Message{StyleMessage::ChangeRouteMapDotSize{std::fmax(s - 0.1f, 0.7f)}};
    if (s < 1.39f) out.plus = Message{StyleMessage::ChangeRouteMapDotSize{std::fmin(s + 0.1f, 1.4f)}};
    return out;
}

ui::Element rotation_row(const EditorViewState& editor) {
    // The typed text lives in the editor state and is updated with each change message. The submit
    // message carries no value, so it depends on that text being current; the buttons turn by 45
    // degrees either way without using it.
    return numeric_input_stepper(
        "Rotation", "0", editor.mini_map_rotation_text, "deg",
        [](const std::string& text) {
            return Message{StyleMessage::Text{StyleText::MiniMapRotationInputChanged, text}};
        },
        Message{StyleMessage::SetMiniMapRotation{}}, Message{StyleMessage::RotateMiniMap{-45.0f}},
        Message{StyleMessage::RotateMiniMap{45.0f}});
}

Stepped zoom_offset_step(const AppState& state) {
    const auto* e = graph_element(state, K::TileMap);
    const int stored = effective_value(e ? e->style.tilemap_zoom_offset : std::nullopt,
                                       std::optional(state.document.overlay.styles.tilemap_zoom_offset), std::int8_t{0});
    // The label and the new values start from the clamped offset, while the tests use the stored
    // one. A stored 7 shows as 5, offers no plus, and minus sends 4.
    const int z = std::clamp(stored, -5, 5);
    Stepped out{zoom_offset_label(static_cast<std::int8_t>(z)), std::nullopt, std::nullopt};
    if (stored > -5) out.minus = Message{StyleMessage::ChangeZoom{static_cast<std::int8_t>(z - 1)}};
    if (stored < 5) out.plus = Message{StyleMessage::ChangeZoom{static_cast<std::int8_t>(z + 1)}};
    return out;
}

float map_opacity(const AppState& state) {
    const auto* e = graph_element(state, K::TileMap);
    const float kind_wide = state.document.overlay.styles.tilemap_opacity;
    // An element's opacity is resolved within 0 to 1, with 1 as the default; without an element
    // the layout-wide value is returned as it is.
    return e ? effective_value(e->style.tilemap_opacity, std::optional(kind_wide), 1.0f, 0.0f, 1.0f) : kind_wide;
}

Stepped map_opacity_step(const AppState& state) {
    const float o = map_opacity(state);
    // Rounding is needed because floats fall just short of their decimal value: 0.29 times 100 is
    // slightly under 29 and would be cut to 28.
    Stepped out{fmt::format("{}%", static_cast<long>(std::lround(static_cast<double>(o) * 100.0))), std::nullopt, std::nullopt};
    // Steps are 5 points and end at the limits, so 3% steps down to 0% and 97% up to 100%.
    if (o > 0.01f) out.minus = Message{StyleMessage::Level{StyleLevel::ChangeMapOpacity, {}, std::fmax(o - 0.05f, 0.0f)}};
    if (o < 0.99f) out.plus = Message{StyleMessage::Level{StyleLevel::ChangeMapOpacity, {}, std::fmin(o + 0.05f, 1.0f)}};
    return out;
}

// ---- segments ---------------------------------------------------------------------------------

std::size_t nearest_hold_preset(float h) {
    // Returns the index of the closest preset among 3, 5 and 10 seconds. Ties go to the shorter
    // one: 4 is as near to 3 as to 5 and gives index 0, and 7.5 gives index 1.
    const float d3 = std::fabs(h - 3.0f), d5 = std::fabs(h - 5.0f), d10 = std::fabs(h - 10.0f);
    if (d3 <= d5 && d3 <= d10) return 0;
    if (d5 <= d10) return 1;
    return 2;
}

ThemeType segment_theme(const Document& document, OverlayType kind) {
    // Takes the first element of the kind, whether or not it is selected. Its override counts only
    // when the payload holds a segment theme; a missing element, a missing override or another
    // payload type all fall through to the document's theme.
    if (const auto* e = first_of_kind(document, kind); e && e->style_override)
        if (const auto* t = std::get_if<ThemeType>(&e->style_override->payload)) return *t;
    return document.segment_theme.theme_type;
}

}  // namespace corvanta::app::views::inspector
