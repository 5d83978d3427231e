// Arms of the metric options, the minimal-text theme, accent and palette colours and the timed visibility of overlays.
#include "app/dispatch/style_handlers.h"
#include "app/handlers/colors.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"

namespace corvanta::app::dispatch {

void on_commit_race_distance_input(AppState& state) {
    if (!state.editor.race_distance_input.editing) return;  // a stray commit must not clear the value
    handlers::ui::styles::commit_race_distance_input(state);
}

void on_clear_race_distance(AppState& state) { handlers::ui::styles::set_race_distance(state, std::nullopt); }

void on_toggle_distance_mode(AppState& state) {
    handlers::ui::styles::set_distance_mode(state, !state.overlay_canvas.styles.distance_show_remaining);
}

void on_toggle_duration_mode(AppState& state) {
    handlers::ui::styles::set_duration_mode(state, !state.overlay_canvas.styles.duration_show_remaining);
}

void on_minimal_global_text_color_picked(AppState& state, StyleMessage::MinimalGlobalTextColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_global_text_color(state, m.color, m.part);  // none: cancelled
}

void on_minimal_global_outline_color_picked(AppState& state, StyleMessage::MinimalGlobalOutlineColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_global_outline_color(state, m.color);
}

void on_minimal_text_color_picked(AppState& state, StyleMessage::MinimalTextColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_text_color(state, m.color, m.part, m.kind);
}

void on_minimal_outline_color_picked(AppState& state, StyleMessage::MinimalOutlineColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_outline_color(state, m.color, m.kind);
}

void on_minimal_elevation_graph_color_picked(AppState& state, StyleMessage::MinimalElevationGraphColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_elevation_graph_color(state, m.color);
}

void on_minimal_elevation_graph_outline_color_picked(AppState& state, StyleMessage::MinimalElevationGraphOutlineColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_elevation_graph_outline_color(state, m.color);
}

}  // namespace corvanta::app::dispatch
