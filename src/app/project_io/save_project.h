#pragma once
// Saving the editor's project to a file.
#include <optional>

#include <tl/expected.hpp>

#include "app/state/app_state.h"
#include "project/project.h"

namespace corvanta::app::project_io {

// Builds the record and saves it. On success the path becomes the project's, the unsaved mark
// and the autosave go, and the path heads the recent projects. On failure nothing changes and the
// error comes back for the caller to show: a new project or quit waiting on this save must stop.
tl::expected<void, project::ProjectError> save_project_to_path(AppState& state, const Path& path);

// The answer of the Save As dialog: true when saved, false when the dialog was cancelled, or the
// save's error. Whatever waited on the dialog continues only on true.
tl::expected<bool, project::ProjectError> finish_save_project_as(AppState& state, const std::optional<Path>& path);

// The file name the Save As dialog proposes: the active video's stem, else "project".
[[nodiscard]] std::string save_as_default_stem(const AppState& state);

}  // namespace corvanta::app::project_io
