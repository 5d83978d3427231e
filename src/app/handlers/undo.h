#pragma once
// Undo and redo of the editable state.
#include <functional>
#include <string>

#include "app/state/app_state.h"

namespace corvanta::app::handlers::undo {

// Records the state under `label` before an edit and refreshes the menu. The step stays open
// until its gesture or command ends (`close_undo_gesture`): one that changed nothing is dropped.
void push_undo_snapshot(AppState& state, std::string label);
// The same with the tracks as they were given by the caller (moved out of the state, not copied).
void push_undo_snapshot_of_tracks(AppState& state, std::string label,
                                  std::shared_ptr<const corvanta::telemetry::TrackManager> tracks);
// Restores the previous (next) snapshot.
void undo(AppState& state);
void redo(AppState& state);

// The gesture or command whose steps are open ended: its steps stand when the document changed,
// else they go as if never pushed (the redo entries they cleared come back).
void close_undo_gesture(AppState& state);
// Whether the gesture or command under way changed the clips (what lies under the playhead).
[[nodiscard]] bool open_step_changed_clips(const AppState& state);
// An import whose undo no snapshot could give back (a video, the first ride): the history starts
// anew after it, as after opening a project.
void start_history_after_import(ProjectLifecycleState& lifecycle);

// A change of the document that no step records (the units, the project's sport, the ghost bar a
// sign-out turns off): every step the history holds takes it on as well, so an undo or redo of
// another step never gives the old value back. `change` is made on each copy's parts.
using StepLessChange = std::function<void(DocumentUndone&, compositor::layout::OverlaySettings&)>;
void keep_through_history(AppState& state, const StepLessChange& change);

// The editable part of the state as a snapshot.
UndoSnapshot capture_snapshot(AppState& state, std::string label);
// The telemetry tracks as an immutable shared copy, copied again only after they changed.
[[nodiscard]] std::shared_ptr<const corvanta::telemetry::TrackManager> shared_tracks(AppState& state);

}  // namespace corvanta::app::handlers::undo

namespace corvanta::app {

// Passes the undo and redo states and labels to the installed menu (nothing before it exists).
void refresh_undo_redo_menu(ProjectLifecycleState& lifecycle);

}  // namespace corvanta::app
