// Arms of the style messages from the units to the accent colours: speed graph, rider board, stat card, angular side
// gauge, 3D digital speedometer, retro pixel look and accents.
#include "app/dispatch/style_handlers.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"

namespace corvanta::app::dispatch {

namespace {
void close_editor(InlineNumberEditor& editor) {
    editor.open = false;
    editor.text.clear();
}
}  // namespace

void on_gauge_fill_color_picked(AppState& state, StyleMessage::GaugeFillColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_gauge_fill_color(state, m.id, *m.color, m.target);  // none: cancelled
}

void on_cancel_gauge_neon_activation_speed_edit(AppState& state) { close_editor(state.editor.neon_speed_editor); }

void on_cancel_gauge_power_surge_threshold_edit(AppState& state) { close_editor(state.editor.power_surge_editor); }

void on_three_d_digital_color_picked(AppState& state, StyleMessage::ThreeDDigitalColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_three_d_digital_color(state, m.id, m.target, m.color);
}

void on_three_d_digital_splits_color_picked(AppState& state, StyleMessage::ThreeDDigitalSplitsColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_three_d_digital_splits_color(state, m.id, m.target, m.color);
}

}  // namespace corvanta::app::dispatch
