// Handlers of the style edits a colour chooser answers (a cancel answers no colour and changes
// nothing), of the gauge's inline editors and of the distance and duration modes.
#include "app/dispatch/style_handlers.h"
#include "app/edits/effects_options.h"
#include "app/edits/minimal_text.h"
#include "app/edits/readout_modes.h"
#include "app/edits/style_gauge.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::dispatch {

namespace {
// The typed text goes with the closing, so an editor opened again does not start from a cancelled
// entry. Both cancel handlers below end here, and neither takes a DocumentEdit, so a cancel leaves
// the document alone.
void close_editor(InlineNumberEditor& editor) {
    editor.open = false;
    editor.text.clear();
}
}  // namespace

// The colour is unwrapped here, after the check, since dereferencing an empty optional is
// undefined. The other colour handlers test in the same way but pass the optional on still
// wrapped.
void on_gauge_fill_color_picked(edits::DocumentEdit& edit, StyleMessage::GaugeFillColorPicked&& m) {
    if (m.color) edits::change_gauge_fill_color(edit, m.id, *m.color, m.target);  // none: cancelled
}

void on_cancel_gauge_neon_activation_speed_edit(EditorViewState& editor) { close_editor(editor.neon_speed_editor); }

void on_cancel_gauge_power_surge_threshold_edit(EditorViewState& editor) { close_editor(editor.power_surge_editor); }

// The check guarantees that the optional passed on holds a colour.
void on_three_d_digital_color_picked(edits::DocumentEdit& edit, StyleMessage::ThreeDDigitalColorPicked&& m) {
    if (m.color) edits::change_three_d_digital_color(edit, m.id, m.target, m.color);
}

void on_three_d_digital_splits_color_picked(edits::DocumentEdit& edit, StyleMessage::ThreeDDigitalSplitsColorPicked&& m) {
    if (m.color) edits::change_three_d_digital_splits_color(edit, m.id, m.target, m.color);
}

// The message carries no value: the new mode is the opposite of the flag the document holds now.
// While distance_show_remaining is true, false is passed on, and the next toggle starts from
// whatever the edit stored.
void on_toggle_distance_mode(edits::DocumentEdit& edit) {
    edits::set_distance_mode(edit, !edit.document.overlay.styles.distance_show_remaining);
}

// Works like the distance toggle, but from its own flag, so the two modes switch independently.
void on_toggle_duration_mode(edits::DocumentEdit& edit) {
    edits::set_duration_mode(edit, !edit.document.overlay.styles.duration_show_remaining);
}

void on_minimal_global_text_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalGlobalTextColorPicked&& m) {
    if (m.color) edits::change_minimal_global_text_color(edit, m.color, m.part);  // none: cancelled
}

void on_minimal_global_outline_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalGlobalOutlineColorPicked&& m) {
    if (m.color) edits::change_minimal_global_outline_color(edit, m.color);
}

// Both the part and the kind of the message go to the edit, whereas the global variant above has
// only a part to give.
void on_minimal_text_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalTextColorPicked&& m) {
    if (m.color) edits::change_minimal_text_color(edit, m.color, m.part, m.kind);
}

void on_minimal_outline_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalOutlineColorPicked&& m) {
    if (m.color) edits::change_minimal_outline_color(edit, m.color, m.kind);
}

void on_minimal_elevation_graph_color_picked(edits::DocumentEdit& edit, StyleMessage::MinimalElevationGraphColorPicked&& m) {
    if (m.color) edits::change_minimal_elevation_graph_color(edit, m.color);
}

void on_minimal_elevation_graph_outline_color_picked(edits::DocumentEdit& edit,
                                                     StyleMessage::MinimalElevationGraphOutlineColorPicked&& m) {
    if (m.color) edits::change_minimal_elevation_graph_outline_color(edit, m.color);
}

}  // namespace corvanta::app::dispatch
