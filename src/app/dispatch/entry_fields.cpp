// Handlers of the typed entry fields of the rider profile and the gauge limits: a commit only while
// the field is open, a cancel that closes it, a clear.
#include "app/dispatch/style_handlers.h"
#include "app/handlers/styles.h"
#include "app/handlers/undo.h"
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

void on_commit_ftp_input(AppState& state) {
    if (!state.editor.ftp_input.editing) return;  // a stray commit must not clear the value
    handlers::ui::styles::commit_ftp_input(state);
}

void on_cancel_ftp_edit(AppState& state) { cancel_entry(state.editor.ftp_input); }

void on_clear_ftp(AppState& state) { handlers::ui::styles::set_ftp(state, std::nullopt); }

void on_commit_rider_weight_input(AppState& state) {
    if (!state.editor.rider_weight_input.editing) return;  // a stray commit must not clear the value
    handlers::ui::styles::commit_rider_weight_input(state);
}

void on_cancel_rider_weight_edit(AppState& state) { cancel_entry(state.editor.rider_weight_input); }

void on_clear_rider_weight(AppState& state) { handlers::ui::styles::set_rider_weight(state, std::nullopt); }

void on_set_gauge_max(AppState& state) {
    if (!state.editor.gauge_max_input.editing) return;  // a stray commit must not clear the value
    handlers::ui::styles::set_gauge_max(state);
}

void on_cancel_gauge_max_edit(AppState& state) { cancel_entry(state.editor.gauge_max_input); }

void on_set_np_gauge_max(AppState& state) {
    if (!state.editor.np_gauge_max_input.editing) return;  // a stray commit must not clear the value
    handlers::ui::styles::set_np_gauge_max(state);
}

void on_cancel_np_gauge_max_edit(AppState& state) { cancel_entry(state.editor.np_gauge_max_input); }

void on_set_max_speed(AppState& state) {
    if (!state.editor.max_speed_input.editing) return;  // a stray commit must not clear the value
    handlers::ui::styles::set_max_speed(state);
}

void on_cancel_max_speed_edit(AppState& state) { cancel_entry(state.editor.max_speed_input); }

void on_commit_max_hr_input(AppState& state) {
    if (!state.editor.max_hr_input.editing) return;  // a stray commit must not clear the value
    handlers::ui::styles::commit_max_hr_input(state);
}

void on_cancel_max_hr_edit(AppState& state) { cancel_entry(state.editor.max_hr_input); }

void on_clear_max_hr(AppState& state) { handlers::ui::styles::set_max_hr(state, std::nullopt); }

void on_set_race_goal_time(AppState& state) {
    if (!state.editor.race_goal_time_input.editing) return;  // a stray commit must not clear the value
    handlers::ui::styles::set_race_goal_time(state);
}

void on_cancel_race_goal_time_edit(AppState& state) { cancel_entry(state.editor.race_goal_time_input); }

void on_clear_race_goal_time(AppState& state) {
    handlers::undo::push_undo_snapshot(state, "Set Race Goal Time");
    state.document.overlay.target_finish_seconds.reset();  // the goal the readouts draw
    state.overlay_canvas.caches.clear_all();
    cancel_entry(state.editor.race_goal_time_input);
}

}  // namespace corvanta::app::dispatch
