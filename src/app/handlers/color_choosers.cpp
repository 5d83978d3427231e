// The colour chooser openers of the effect, splits and route map colours. Each
// pauses playback and returns the chooser task; the picked colour comes back as the colour's
// change message, and a cancel changes nothing. They stay with the editor: playback, the chooser
// the editor was handed and the task are its own; the change itself is an edit of the document.
#include "app/handlers/style_edit.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

namespace st = compositor::style;
using compositor::overlay::canvas::styles_state::format_hex_color;
using compositor::overlay::canvas::styles_state::parse_hex_color;

// The stored text written canonically when it parses, else the fallback.
std::string start_colour(const std::optional<std::string>& stored_text, std::string_view fallback) {
    if (stored_text)
        if (auto c = parse_hex_color(*stored_text)) return format_hex_color(*c);
    return std::string(fallback);
}

// A text-form chooser: a cancel sends nothing.
template <class Make>
Task text_chooser(AppState& state, std::string title, std::string start, Make make) {
    pause_for_chooser(state.playback);
    auto chooser = state.editor.style_edit.color_chooser ? state.editor.style_edit.color_chooser : tasks::zenity_color_chooser();
    return tasks::color_text_task<Message>(std::move(title), std::move(start), std::move(make), std::move(chooser));
}

constexpr std::string_view kDigitalDefaults[] = {"#F4FCFF", "#FFD17A", "#031A34", "#56EAFF", "#FFD17A"};
constexpr std::string_view kSplitsDefaults[] = {"#1E2D33", "#FFF2A3", "#EAF9FF", "#F7FCFF", "#5BE8FF", "#82F4FF"};

std::optional<std::string> digital_colour(const OverlayElement& e, std::uint8_t slot) {
    switch (slot) {
        case 0: return e.style.voxel_luxe_number_color;
        case 1: return e.style.voxel_luxe_label_color;
        case 2: return e.style.voxel_luxe_side_color;
        case 3: return e.style.voxel_luxe_rim_color;
        default: return e.style.voxel_luxe_elevation_label_color;
    }
}

std::optional<std::string> splits_colour(const OverlayElement& e, std::uint8_t slot) {
    switch (slot) {
        case 0: return e.style.three_digital_splits_panel_color;
        case 1: return e.style.three_digital_splits_title_color;
        case 2: return e.style.three_digital_splits_row_label_color;
        case 3: return e.style.three_digital_splits_row_time_color;
        case 4: return e.style.three_digital_splits_divider_color;
        default: return e.style.three_digital_splits_active_row_color;
    }
}

// The route map choosers start from the target map's own colour, else the layout-wide one.
template <class Make>
Task route_map_chooser(AppState& state, std::optional<std::string> st::InstanceStyle::*own,
                       const std::optional<compositor::drawing::Rgba>& global, std::string fallback, std::string title,
                       Make make) {
    OverlayElement* map = selected_of(state, {OverlayType::MiniMap, OverlayType::TrackMap});
    if (!map) map = first_of(state.document, OverlayType::MiniMap);
    std::string start = global ? format_hex_color(*global) : std::move(fallback);
    if (map && map->style.*own)
        if (auto c = parse_hex_color(*(map->style.*own))) start = format_hex_color(*c);
    return color_chooser_task(state, std::move(title), std::move(start), std::move(make));
}

}  // namespace

// Whole state: pauses playback and opens the editor's chooser.
Task element_text_chooser(AppState& state, const ElementId& id, std::optional<std::string> st::InstanceStyle::*field,
                          std::string_view title, std::string_view fallback, std::function<Message(std::string)> make) {
    const OverlayElement* e = element_mut(state.document, id);
    if (!e) return Task::none();
    return text_chooser(state, std::string(title), start_colour(e->style.*field, fallback), std::move(make));
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_three_d_digital_color(AppState& state, std::uint8_t target, ElementId id) {
    const OverlayElement* e = element_mut(state.document, id);
    if (!e) return Task::none();
    const bool elevation = e->overlay_type == OverlayType::ElevationGraph;
    const auto title = tasks::three_d_digital_color_title(target, elevation);
    if (!title) return Task::none();
    const std::string_view fallback = elevation && target == 1 ? "#FF2D28" : kDigitalDefaults[target];
    const auto start = start_colour(digital_colour(*e, target), fallback);
    return color_chooser_task(state, std::string(*title), start, [id, target](std::optional<Color> c) {
        return StyleMessage::ThreeDDigitalColorPicked{c, id, target};
    });
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_three_d_digital_splits_color(AppState& state, std::uint8_t target, ElementId id) {
    const OverlayElement* e = element_mut(state.document, id);
    const auto title = tasks::three_d_digital_splits_color_title(target);
    if (!e || !title) return Task::none();
    const auto start = start_colour(splits_colour(*e, target), kSplitsDefaults[target]);
    return color_chooser_task(state, std::string(*title), start, [id, target](std::optional<Color> c) {
        return StyleMessage::ThreeDDigitalSplitsColorPicked{c, id, target};
    });
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_route_map_dot_color(AppState& state) {
    const auto accent = format_hex_color(state.overlay_canvas.accent_color);
    return route_map_chooser(state, &st::InstanceStyle::minimap_dot_color, state.overlay_canvas.minimap_dot_color, accent,
                             "Choose Route Map Dot Color",
                             [](std::optional<Color> c) { return StyleMessage::RouteMapDotColorPicked{c}; });
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_route_map_base_color(AppState& state) {
    return route_map_chooser(state, &st::InstanceStyle::minimap_base_color, state.overlay_canvas.minimap_base_color, "#FFFFFF",
                             "Choose Route Map Base Color",
                             [](std::optional<Color> c) { return StyleMessage::RouteMapBaseColorPicked{c}; });
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_route_map_progress_color(AppState& state) {
    const auto accent = format_hex_color(state.overlay_canvas.accent_color);
    return route_map_chooser(state, &st::InstanceStyle::minimap_progress_color, state.overlay_canvas.minimap_progress_color,
                             accent, "Choose Route Map Progress Color",
                             [](std::optional<Color> c) { return StyleMessage::RouteMapProgressColorPicked{c}; });
}

}  // namespace corvanta::app::handlers::ui::styles
