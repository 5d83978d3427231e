#pragma once
// The project's life: new, open, save, Save As, autosave, recovery, and the unsaved-changes
// question before work would be lost.
#include <cstdint>
#include <optional>

#include "app/handlers/project.h"
#include "app/project_io/apply_project.h"
#include "app/project_io/handler_calls.h"
#include "app/project_io/save_project.h"
#include "app/state/app_state.h"
#include "app/state/project_name.h"
#include "app/task.h"

namespace corvanta::app {
struct UnsavedChangesAction;
}  // namespace corvanta::app

namespace corvanta::app::handlers::project {

void show_unsaved_changes_dialog(ProjectLifecycleState& lifecycle, UnsavedChangesAction action);
// Runs the action that waited on the question; `saved` tells whether the work was saved.
Task continue_pending_action(AppState& state, bool saved);

// New Project and closing while an export runs ask "An export is running" first. The answers:
// stop it (the export is cancelled, then the action goes on, maybe to the unsaved-changes
// question) or keep exporting (nothing happens).
Task stop_export_and_continue(AppState& state);
void keep_exporting(ProjectLifecycleState& lifecycle);

// Saves the project to `path` on a worker, after the saves already queued. With `continues` the
// action waiting on the unsaved-changes question goes ahead once the write succeeded.
Task queue_project_save(AppState& state, const Path& path, bool continues);
// Applies the save the worker finished for this editor, if one did: records it, or shows "Failed
// to save project: ..."; then the next waiting save starts. None while nothing finished.
std::optional<Task> collect_finished_save(AppState& state);
// The editor leaves its project (new, open, recovery): saves still being written finish, but no
// longer change the project that replaces it.
void detach_saves(AppState& state);
// The editor leaves its work on purpose (Don't Save, a clean quit, New, Open): its autosave
// files go, those still waiting are dropped and one being written removes itself, so the next
// start offers recovery only after a crash.
void discard_autosaves(AppState& state);

// Which recent projects still exist, for the welcome screen (kept off the view pass).
void refresh_recent_existence(AppShellState& shell, const preferences::AppPreferences& preferences);

}  // namespace corvanta::app::handlers::project

namespace corvanta::app::handlers::project::load {

void new_project(AppState& state);
// A project picked in the open dialog or the recent list; a dirty project asks first.
Task project_file_selected(ProjectLifecycleState& lifecycle, std::optional<Path> path);
// The file read for the open asked last: the project replaces the editor's, shown at once, its
// profiles built on the workers. A failed read says "Failed to open project: ...". Work edited
// while the file was read asks the unsaved-changes question first.
Task project_file_read(AppState& state, std::uint64_t opening, const SharedOpenedProject& opened);

}  // namespace corvanta::app::handlers::project::load
