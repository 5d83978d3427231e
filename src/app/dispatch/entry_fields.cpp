// Handlers of the typed entry fields of the rider profile and the gauge limits that only close the
// field; their commits and clears are the rider settings' (handlers/rider_settings.cpp).
#include "app/dispatch/style_handlers.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::dispatch {

namespace {
// Cancel closes the field and empties its text; the value, the undo stack and the unsaved mark stay.
void cancel_entry(EntryField& field) {
    field.editing = false;
    field.input.clear();
}
}  // namespace

void on_cancel_ftp_edit(EditorViewState& editor) { cancel_entry(editor.ftp_input); }

void on_cancel_rider_weight_edit(EditorViewState& editor) { cancel_entry(editor.rider_weight_input); }

void on_cancel_gauge_max_edit(EditorViewState& editor) { cancel_entry(editor.gauge_max_input); }

void on_cancel_np_gauge_max_edit(EditorViewState& editor) { cancel_entry(editor.np_gauge_max_input); }

void on_cancel_max_speed_edit(EditorViewState& editor) { cancel_entry(editor.max_speed_input); }

void on_cancel_max_hr_edit(EditorViewState& editor) { cancel_entry(editor.max_hr_input); }

void on_cancel_race_goal_time_edit(EditorViewState& editor) { cancel_entry(editor.race_goal_time_input); }

}  // namespace corvanta::app::dispatch
