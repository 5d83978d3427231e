#include "app/handlers/undo.h"

#include "core/log.h"
#include "menu/native_menu.h"

namespace corvanta::app::handlers::undo {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::undo";
}

UndoSnapshot capture_snapshot(const AppState& state, std::string label) {
    return UndoSnapshot{std::move(label), state.timeline.clips, state.playhead_time, state.telemetry_offset};
}

void restore_snapshot(AppState& state, UndoSnapshot snapshot) {
    state.timeline.clips = std::move(snapshot.clips);
    state.playhead_time = snapshot.playhead_time;
    state.telemetry_offset = snapshot.telemetry_offset;
}

void push_undo_snapshot(AppState& state, std::string label) {
    log::debug(kTarget, "push undo snapshot");
    state.undo_manager.push(capture_snapshot(state, std::move(label)));
    state.has_unsaved_changes = true;
    refresh_undo_redo_menu(state);
}

void undo(AppState& state) {
    log::debug(kTarget, "undo requested");
    if (!state.undo_manager.can_undo()) return;
    // The current state goes to the redo stack under the label of the edit being undone.
    auto restored = state.undo_manager.undo(capture_snapshot(state, *state.undo_manager.undo_label()));
    if (!restored) return;
    restore_snapshot(state, std::move(*restored));
    state.has_unsaved_changes = !state.undo_manager.at_saved_state();
}

void redo(AppState& state) {
    log::debug(kTarget, "redo requested");
    if (!state.undo_manager.can_redo()) return;
    auto restored = state.undo_manager.redo(capture_snapshot(state, *state.undo_manager.redo_label()));
    if (!restored) return;
    restore_snapshot(state, std::move(*restored));
    state.has_unsaved_changes = !state.undo_manager.at_saved_state();
}

}  // namespace corvanta::app::handlers::undo

namespace corvanta::app {

void refresh_undo_redo_menu(AppState& state) {
    menu::NativeMenu* bar = menu::installed_menu();
    if (!bar) return;
    const auto& u = state.undo_manager;
    menu::set_undo_redo_items(*bar, u.can_undo(), u.can_redo(), u.undo_label(), u.redo_label());
}

}  // namespace corvanta::app
