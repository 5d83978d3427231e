// Arms of the typed entry fields of the rider profile and the gauge limits.
#include "app/dispatch/style_arms.h"
#include "app/handlers/styles.h"
#include "app/handlers/undo.h"
#include "app/message/style_message.h"

namespace corvanta::app::dispatch {

namespace {
// Cancel closes the field and empties its text; the value, the undo stack and the unsaved mark stay.
void cancel_entry(EntryField& field) {
    field.editing = false;
    field.input.clear();
}
}  // namespace

ArmResult arm_EditFTP(AppState& state, StyleMessage::EditFTP&&) {
    handlers::ui::styles::edit_ftp(state);
    return ArmResult::ending();
}

ArmResult arm_CommitFTPInput(AppState& state, StyleMessage::CommitFTPInput&&) {
    if (!state.editor.ftp_input.editing) return ArmResult::ending();  // a stray commit must not clear the value
    handlers::ui::styles::commit_ftp_input(state);
    return ArmResult::ending();
}

ArmResult arm_CancelFTPEdit(AppState& state, StyleMessage::CancelFTPEdit&&) {
    cancel_entry(state.editor.ftp_input);
    return ArmResult::ending();
}

ArmResult arm_ClearFTP(AppState& state, StyleMessage::ClearFTP&&) {
    handlers::ui::styles::set_ftp(state, std::nullopt);
    return ArmResult::ending();
}

ArmResult arm_SetCP(AppState& state, StyleMessage::SetCP&& m) {
    handlers::ui::styles::set_cp(state, m.cp);
    return ArmResult::ending();
}

ArmResult arm_SetWPrime(AppState& state, StyleMessage::SetWPrime&& m) {
    handlers::ui::styles::set_w_prime(state, m.w_prime);
    return ArmResult::ending();
}

ArmResult arm_EditRiderWeight(AppState& state, StyleMessage::EditRiderWeight&&) {
    handlers::ui::styles::edit_rider_weight(state);
    return ArmResult::ending();
}

ArmResult arm_CommitRiderWeightInput(AppState& state, StyleMessage::CommitRiderWeightInput&&) {
    if (!state.editor.rider_weight_input.editing) return ArmResult::ending();  // a stray commit must not clear the value
    handlers::ui::styles::commit_rider_weight_input(state);
    return ArmResult::ending();
}

ArmResult arm_CancelRiderWeightEdit(AppState& state, StyleMessage::CancelRiderWeightEdit&&) {
    cancel_entry(state.editor.rider_weight_input);
    return ArmResult::ending();
}

ArmResult arm_ClearRiderWeight(AppState& state, StyleMessage::ClearRiderWeight&&) {
    handlers::ui::styles::set_rider_weight(state, std::nullopt);
    return ArmResult::ending();
}

ArmResult arm_EditGaugeMax(AppState& state, StyleMessage::EditGaugeMax&&) {
    handlers::ui::styles::edit_gauge_max(state);
    return ArmResult::ending();
}

ArmResult arm_SetGaugeMax(AppState& state, StyleMessage::SetGaugeMax&&) {
    if (!state.editor.gauge_max_input.editing) return ArmResult::ending();  // a stray commit must not clear the value
    handlers::ui::styles::set_gauge_max(state);
    return ArmResult::ending();
}

ArmResult arm_CancelGaugeMaxEdit(AppState& state, StyleMessage::CancelGaugeMaxEdit&&) {
    cancel_entry(state.editor.gauge_max_input);
    return ArmResult::ending();
}

ArmResult arm_ResetNPGaugeMax(AppState& state, StyleMessage::ResetNPGaugeMax&&) {
    handlers::ui::styles::reset_np_gauge_max(state);
    return ArmResult::ending();
}

ArmResult arm_EditNPGaugeMax(AppState& state, StyleMessage::EditNPGaugeMax&&) {
    handlers::ui::styles::edit_np_gauge_max(state);
    return ArmResult::ending();
}

ArmResult arm_SetNPGaugeMax(AppState& state, StyleMessage::SetNPGaugeMax&&) {
    if (!state.editor.np_gauge_max_input.editing) return ArmResult::ending();  // a stray commit must not clear the value
    handlers::ui::styles::set_np_gauge_max(state);
    return ArmResult::ending();
}

ArmResult arm_CancelNPGaugeMaxEdit(AppState& state, StyleMessage::CancelNPGaugeMaxEdit&&) {
    cancel_entry(state.editor.np_gauge_max_input);
    return ArmResult::ending();
}

ArmResult arm_ResetMaxSpeed(AppState& state, StyleMessage::ResetMaxSpeed&&) {
    handlers::ui::styles::reset_max_speed(state);
    return ArmResult::ending();
}

ArmResult arm_EditMaxSpeed(AppState& state, StyleMessage::EditMaxSpeed&&) {
    handlers::ui::styles::edit_max_speed(state);
    return ArmResult::ending();
}

ArmResult arm_SetMaxSpeed(AppState& state, StyleMessage::SetMaxSpeed&&) {
    if (!state.editor.max_speed_input.editing) return ArmResult::ending();  // a stray commit must not clear the value
    handlers::ui::styles::set_max_speed(state);
    return ArmResult::ending();
}

ArmResult arm_CancelMaxSpeedEdit(AppState& state, StyleMessage::CancelMaxSpeedEdit&&) {
    cancel_entry(state.editor.max_speed_input);
    return ArmResult::ending();
}

ArmResult arm_EditMaxHR(AppState& state, StyleMessage::EditMaxHR&&) {
    handlers::ui::styles::edit_max_hr(state);
    return ArmResult::ending();
}

ArmResult arm_CommitMaxHRInput(AppState& state, StyleMessage::CommitMaxHRInput&&) {
    if (!state.editor.max_hr_input.editing) return ArmResult::ending();  // a stray commit must not clear the value
    handlers::ui::styles::commit_max_hr_input(state);
    return ArmResult::ending();
}

ArmResult arm_CancelMaxHREdit(AppState& state, StyleMessage::CancelMaxHREdit&&) {
    cancel_entry(state.editor.max_hr_input);
    return ArmResult::ending();
}

ArmResult arm_ClearMaxHR(AppState& state, StyleMessage::ClearMaxHR&&) {
    handlers::ui::styles::set_max_hr(state, std::nullopt);
    return ArmResult::ending();
}

ArmResult arm_EditRaceGoalTime(AppState& state, StyleMessage::EditRaceGoalTime&&) {
    handlers::ui::styles::edit_race_goal_time(state);
    return ArmResult::ending();
}

ArmResult arm_SetRaceGoalTime(AppState& state, StyleMessage::SetRaceGoalTime&&) {
    if (!state.editor.race_goal_time_input.editing) return ArmResult::ending();  // a stray commit must not clear the value
    handlers::ui::styles::set_race_goal_time(state);
    return ArmResult::ending();
}

ArmResult arm_CancelRaceGoalTimeEdit(AppState& state, StyleMessage::CancelRaceGoalTimeEdit&&) {
    cancel_entry(state.editor.race_goal_time_input);
    return ArmResult::ending();
}

ArmResult arm_ClearRaceGoalTime(AppState& state, StyleMessage::ClearRaceGoalTime&&) {
    handlers::undo::push_undo_snapshot(state, "Set Race Goal Time");
    state.document.overlay.target_finish_seconds.reset();  // the goal the readouts draw
    state.overlay_canvas.caches.clear_all();
    cancel_entry(state.editor.race_goal_time_input);
    return ArmResult::ending();
}

ArmResult arm_SetRaceDistance(AppState& state, StyleMessage::SetRaceDistance&& m) {
    handlers::ui::styles::set_race_distance(state, m.metres);
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
