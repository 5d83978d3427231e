/*
 * Assembles the inspector panels of the maps and the compass: a shared head for the inspected
 * element, then titled sections in a single column. route_map_panel serves two layouts, handing
 * MiniMap over to its kind options and spelling out the look, route, display and colour sections
 * for other kinds. The route rows and route_colour share one order of lookup, in which a setting
 * of the route element comes before the document-wide style. Nothing is stored here; the rows
 * carry messages.
 */
#include "app/views/inspector/map_panels.h"

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/panel_rows.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/style_picker.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using K = OverlayType;
using ui::Length;

// The value row with "Use Default" beside it (declared with the inspector rows).
ui::Element value_row_with_reset(std::string_view label, std::string value, Message message, std::optional<Message> reset);

namespace {

// Picks the selected element of the kind or else the first one. The document may hold none, so
// code that reads the element has to allow for null, as tile_map_panel does.
PanelContext context(const AppState& state, OverlayType kind) {
    return {state, kind, inspected_element(state, kind, ElementPolicy::SelectedOrFirst)};
}

ui::Element route_section(const AppState& state, OverlayType kind) {
    std::vector<ui::Element> items;
    if (kind == K::MiniMap) {
        const auto* e = route_settings_element(state);
        const bool clip = effective_value(e ? e->style.minimap_trim_to_clip : std::nullopt,
                                          std::optional(state.document.overlay.styles.minimap_trim_to_clip), true);
        const SegmentedOption options[] = {{"Full Route", Message{StyleMessage::SetRouteRange{false}}},
                                           {"Clip Range", Message{StyleMessage::SetRouteRange{true}}}};
        items.push_back(segmented_control(options, clip ? 1 : 0,
                                          state.editor.ui_animations.value_or("route_map.trim_to_clip", clip ? 1.0f : 0.0f)));
    }
    items.push_back(rotation_row(state.editor));
    items.push_back(stepper("Dot Size", route_dot_size_step(state)));
    items.push_back(member_picker(state, "route_map.route_width"));
    return column(std::move(items), 8);
}

ui::Element route_display_section(const AppState& state, OverlayType kind) {
    // With no route element, std::nullopt takes the place of its own setting, leaving the
    // document-wide value and then the default of true to decide the trail switch.
    const auto* e = route_settings_element(state);
    const bool trail = effective_value(e ? e->style.minimap_show_trail : std::nullopt,
                                       std::optional(state.document.overlay.styles.minimap_show_trail), true);
    std::vector<ui::Element> items{panel_toggle(state.editor, "Progress Trail", "route_map.show_trail", trail,
                                                Message{StyleMessage::ToggleRouteMapTrail{}})};
    // The background row is added only where the kind supports it, so the section may hold a
    // single toggle.
    if (supports_theme_background(state, kind))
        items.push_back(panel_toggle(state.editor, "Dark Background", "route_map.theme_background",
                                     theme_background_enabled(state, kind), Message{StyleMessage::ToggleThemeBackground{kind}}));
    return column(std::move(items), 8);
}

// A colour row: the value button, and "Use Default" beside it while the colour is custom.
ui::Element route_colour_row(const AppState& state, RouteColour which) {
    struct Row {
        std::string_view label, fallback;
        Message pick, reset;
    };
    // The rows are indexed by the RouteColour value, so they must stay in the order Base,
    // Progress, Dot. RouteColour::Progress is 1 and picks "Progress Line"; with no stored colour
    // it reads "Theme" and has no reset button. The reset messages carry std::nullopt, meaning no
    // colour of its own.
    const Row rows[] = {
        {"Base Line", "Style Default", Message{StyleMessage::ChooseRouteMapBaseColor{}},
         Message{StyleMessage::ChangeRouteMapBaseColor{std::nullopt}}},
        {"Progress Line", "Theme", Message{StyleMessage::ChooseRouteMapProgressColor{}},
         Message{StyleMessage::ChangeRouteMapProgressColor{std::nullopt}}},
        {"Position Dot", "Theme", Message{StyleMessage::ChooseRouteMapDotColor{}},
         Message{StyleMessage::ChangeRouteMapDotColor{std::nullopt}}},
    };
    const auto& r = rows[static_cast<std::size_t>(which)];
    const bool custom = route_colour(state, which).has_value();
    return value_row_with_reset(r.label, std::string(custom ? "Custom" : r.fallback), r.pick,
                                custom ? std::optional<Message>(r.reset) : std::nullopt);
}

}  // namespace

// Looks in the route element first and then in the document-wide styles. Text on the element that
// stored_colour can't turn into a colour doesn't end the search: the document-wide text is tried
// next, and the result is empty only if that yields nothing either. route_colour_row uses this
// emptiness to tell a custom colour from a default.
std::optional<Color> route_colour(const AppState& state, RouteColour which) {
    const auto* e = route_settings_element(state);
    const auto& s = state.document.overlay.styles;
    using Field = std::optional<std::string> compositor::style::InstanceStyle::*;
    // Member pointers let one index choose the field on whichever element is found. This table and
    // kind_wide must both follow the order of RouteColour, or a row would show one colour's state
    // and change another's.
    static constexpr Field kOwn[] = {&compositor::style::InstanceStyle::minimap_base_color,
                                     &compositor::style::InstanceStyle::minimap_progress_color,
                                     &compositor::style::InstanceStyle::minimap_dot_color};
    const std::optional<std::string>* kind_wide[] = {&s.minimap_base_color, &s.minimap_progress_color, &s.minimap_dot_color};
    const auto i = static_cast<std::size_t>(which);
    if (e)
        if (auto c = stored_colour(e->style.*kOwn[i])) return c;
    return stored_colour(*kind_wide[i]);
}

// Whichever branch runs, the head comes first and the shared colours section last.
ui::Element route_map_panel(const AppState& state, OverlayType kind) {
    auto items = panel_head(context(state, kind));
    if (kind == K::MiniMap) {
        // The route map's options hold the look, the route, the lines, the dot and their colours.
        items.push_back(style_section_of(state, kind));
    } else {
        // The track map has no kind options of its own: its look and route rows stay beside the
        // shared label and font rows.
        items.push_back(
            titled_section("STYLE", column({member_picker(state, "route_map.style"), style_options_section(state, kind)}, 8)));
        items.push_back(titled_section("ROUTE", route_section(state, kind)));
        items.push_back(titled_section("DISPLAY", route_display_section(state, kind)));
        items.push_back(titled_section(
            "COLORS", column({route_colour_row(state, RouteColour::Base), route_colour_row(state, RouteColour::Progress),
                              route_colour_row(state, RouteColour::Dot)},
                             8)));
    }
    items.push_back(colors_section(state, kind));
    return column(std::move(items), 14);
}

ui::Element tile_map_panel(const AppState& state) {
    auto items = panel_head(context(state, K::TileMap));
    items.push_back(style_section_of(state, K::TileMap));
    // The GPS track is an element's own setting, outside the kind options.
    const auto* e = inspected_element(state, K::TileMap, ElementPolicy::SelectedOrFirst);
    // Unlike the route settings there is no document-wide fallback: without an element, or with
    // the setting unset, the switch shows off.
    const bool track = e && e->style.tilemap_show_track.value_or(false);
    items.push_back(
        titled_section("MAP", panel_toggle(state.editor, "GPS Track", "tile_map.show_track", track,
                                           Message{StyleMessage::ToggleGPSTrack{}}, "Show the route over map tiles")));
    return column(std::move(items), 14);
}

// The context is kept in a variable only for the head; the sections after it take the state and
// kind and look up what they need themselves.
ui::Element compass_panel(const AppState& state) {
    const auto ctx = context(state, K::Compass);
    auto items = panel_head(ctx);
    items.push_back(style_section_of(state, K::Compass));
    items.push_back(colors_section(state, K::Compass));
    return column(std::move(items), 14);
}

}  // namespace corvanta::app::views::inspector
