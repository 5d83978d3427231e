#pragma once
// Saving the editor's project: the snapshot taken on the UI thread, the write a worker does, and
// what a finished save changes in the editor.
#include <optional>
#include <string>

#include "app/project_files/save_queue.h"
#include "app/state/app_state.h"

namespace corvanta::app::project_io {

// A save of the project as it stands now to `path` (the project file, or the autosave file).
[[nodiscard]] SaveJob make_save_job(AppState& state, SaveKind kind, Path path, bool continues);

// Runs on the worker: writes a copy of the snapshot through the project's temporary file (an
// autosave creates its folder first). None when written, else the error's text.
[[nodiscard]] std::optional<std::string> write_save(const SaveJob& job);

// A project save finished: the path becomes the project's and heads the recent projects, the
// autosave goes. What was written becomes the saved document, so work done meanwhile stays unsaved.
void apply_project_saved(AppState& state, const SaveJob& job);

}  // namespace corvanta::app::project_io
