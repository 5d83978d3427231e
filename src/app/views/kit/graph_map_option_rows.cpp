/*
 * Builds the style choices for graphs, maps and segment themes, one row per call. Each builder
 * works out which style is in force now, compares its number with `index`, and hands label, mark
 * and message to option_row. The style in force comes from an overlay of the kind if it carries
 * its own value, and otherwise from the layout-wide settings. The index does three jobs, as label
 * position, number to compare and enum value to send, so label order and enum numbering must
 * agree.
 */
#include "app/views/kit/graph_map_option_rows.h"

#include <array>
#include <string_view>

#include "app/views/inspector/kind_table.h"
#include "app/views/kit/option_rows.h"
#include "app/message/style_message.h"

namespace corvanta::app::views {

namespace {

namespace st = compositor::style;
using inspector::ElementPolicy;
using compositor::layout::OverlayElement;

// The position in the list is the enum number: index 3 shows "Cyberpunk" and sends the
// ElevationGraphStyle whose value is 3. Inserting or reordering a label without the same change in
// the enum makes the row apply a different style from the one it names.
constexpr std::array<std::string_view, 10> kElevationGraphLabels = {
    "Modern", "Gradient", "Segmented", "Cyberpunk", "Minimal", "Race Broadcast", "3D Digital", "Retro Pixel", "Apex", "Anime"};
// Serves both the power and the heart rate rows, so its order has to match PowerGraphStyle and
// HrGraphStyle alike.
constexpr std::array<std::string_view, 6> kPowerGraphLabels = {"Modern",  "Gradient", "Segmented",
                                                               "Cyberpunk", "Minimal", "Editorial"};
constexpr std::array<std::string_view, 5> kRouteMapLabels = {"Modern", "Gradient", "LED", "Cyberpunk", "Minimal"};
constexpr std::array<std::string_view, 4> kTileMapLabels = {"Outdoors", "Satellite", "Streets", "Dark"};
constexpr std::array<std::string_view, 6> kThemeLabels = {"Modern", "Gradient", "LED", "Cyberpunk", "Minimal", "Retro Pixel"};

// An index past the end gives an empty label instead of reading outside the array. The row is
// still built and still sends the cast index, so callers should stay within the list's length.
template <std::size_t N>
std::string_view label_at(const std::array<std::string_view, N>& labels, std::uint8_t i) {
    return i < N ? labels[i] : std::string_view{};
}

// The element's own value when it has one, else the layout-wide one.
template <class T>
std::uint8_t current_of(const OverlayElement* e, std::optional<T> st::InstanceStyle::*own, T global) {
    // Takes the style field as a member pointer, so one function serves all the optional style
    // members. With a layout value of 0 and an overlay whose own value is 2, the result is 2; with
    // no overlay or an unset member it is 0. The null test comes first because `e` may be null.
    return static_cast<std::uint8_t>(e && e->style.*own ? *(e->style.*own) : global);
}

// Fixes the lookup policy for the graph and tile map rows. The route map and segment rows need
// other orders and search on their own.
const OverlayElement* selected_or_first(const AppState& state, OverlayType kind) {
    return inspector::inspected_element(state, kind, ElementPolicy::SelectedOrFirst);
}

}  // namespace

// The mark can follow one overlay's own style, yet the message carries just the new style and
// names no overlay. The same holds for the other graph and map rows.
ui::Element elevation_graph_style_option_row(const AppState& state, std::uint8_t index) {
    const auto current = current_of(selected_or_first(state, OverlayType::ElevationGraph),
                                    &st::InstanceStyle::elevation_graph_style, state.overlay_canvas.styles.elevation_graph_style);
    return option_row(label_at(kElevationGraphLabels, index), current == index,
                      Message{StyleMessage::ChangeElevationGraphStyle{static_cast<ElevationGraphStyle>(index)}});
}

ui::Element power_graph_style_option_row(const AppState& state, std::uint8_t index) {
    const auto current = current_of(selected_or_first(state, OverlayType::PowerGraph), &st::InstanceStyle::power_graph_style,
                                    state.overlay_canvas.styles.power_graph_style);
    return option_row(label_at(kPowerGraphLabels, index), current == index,
                      Message{StyleMessage::ChangePowerGraphStyle{static_cast<PowerGraphStyle>(index)}});
}

ui::Element heart_rate_graph_style_option_row(const AppState& state, std::uint8_t index) {
    const auto current = current_of(selected_or_first(state, OverlayType::HeartRateGraph), &st::InstanceStyle::hr_graph_style,
                                    state.overlay_canvas.styles.hr_graph_style);
    return option_row(label_at(kPowerGraphLabels, index), current == index,
                      Message{StyleMessage::ChangeHeartRateGraphStyle{static_cast<HrGraphStyle>(index)}});
}

ui::Element route_map_style_option_row(const AppState& state, std::uint8_t index) {
    // Two kinds share this style, so the search runs selected mini map, selected track map, first
    // mini map. An unselected track map is not considered: if the layout holds nothing else, `e`
    // stays null and the layout-wide style is marked.
    const OverlayElement* e = inspector::selected_of_kind(state, OverlayType::MiniMap);
    if (!e) e = inspector::selected_of_kind(state, OverlayType::TrackMap);
    if (!e) e = inspector::first_of_kind(state, OverlayType::MiniMap);
    const auto current = current_of(e, &st::InstanceStyle::minimap_style, state.overlay_canvas.styles.minimap_style);
    return option_row(label_at(kRouteMapLabels, index), current == index,
                      Message{StyleMessage::ChangeRouteMapStyle{static_cast<MiniMapStyle>(index)}});
}

ui::Element tile_map_style_option_row(const AppState& state, std::uint8_t index) {
    const auto current = current_of(selected_or_first(state, OverlayType::TileMap), &st::InstanceStyle::tilemap_style,
                                    state.overlay_canvas.styles.tilemap_style);
    return option_row(label_at(kTileMapLabels, index), current == index,
                      Message{StyleMessage::ChangeTileMapStyle{static_cast<TileMapStyle>(index)}});
}

// Starts from the layout's theme and replaces it only for an independent row whose first overlay
// of the kind has an override holding a ThemeType. With layout theme 0 and such an override of 3,
// the independent rows mark "Cyberpunk" and the synced rows mark "Modern". The current selection
// plays no part here.
ui::Element synced_option_row(const AppState& state, OverlayType kind, bool synced, std::uint8_t index) {
    auto current = static_cast<std::uint8_t>(state.segment_overlay.theme.theme_type);
    if (!synced)
        if (const OverlayElement* first = inspector::first_of_kind(state, kind); first && first->style_override)
            if (const auto* t = std::get_if<ThemeType>(&first->style_override->payload)) current = static_cast<std::uint8_t>(*t);
    const auto theme = static_cast<ThemeType>(index);
    // The synced message carries the theme alone, while the independent one also names the kind
    // and wraps the theme in a StyleOverride, the same form that the lookup above reads back.
    Message message = synced ? Message{StyleMessage::ChangeTheme{theme}}
                             : Message{StyleMessage::ChangeSegmentStyle{kind, st::StyleOverride{theme}}};
    return option_row(label_at(kThemeLabels, index), current == index, std::move(message));
}

}  // namespace corvanta::app::views
