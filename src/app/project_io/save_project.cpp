#include "app/project_io/save_project.h"

#include "app/project_io/apply_project.h"
#include "app/project_io/handler_calls.h"
#include "core/text_helpers.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::project_io {

tl::expected<void, project::ProjectError> save_project_to_path(AppState& state, const Path& path) {
    auto record = build_project(state);
    if (auto saved = record.save(path); !saved) return tl::unexpected(saved.error());
    state.project_path = path;
    state.has_unsaved_changes = false;
    state.undo_manager.mark_saved();
    preferences::add_recent_project(state.preferences, path);
    (void)preferences::save_preferences(state.preferences);
    handlers::project::remove_autosave_file(state);
    state.last_autosave.reset();
    return {};
}

tl::expected<bool, project::ProjectError> finish_save_project_as(AppState& state, const std::optional<Path>& path) {
    if (!path) return false;
    if (auto saved = save_project_to_path(state, *path); !saved) return tl::unexpected(saved.error());
    return true;
}

std::string save_as_default_stem(const AppState& state) {
    if (!state.active_video_path || state.active_video_path->filename().empty()) return "project";
    return utf8_lossy(state.active_video_path->stem().native());
}

}  // namespace corvanta::app::project_io
