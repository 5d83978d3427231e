#include "app/project_io/save_project.h"

#include <mutex>
#include <system_error>

#include "app/project_io/apply_project.h"
#include "app/project_io/handler_calls.h"
#include "core/text_helpers.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::project_io {

SaveJob make_save_job(AppState& state, SaveKind kind, Path path, bool continues) {
    auto& queue = save_queue();
    SaveJob job;
    job.id = queue.next_id++;
    job.kind = kind;
    job.path = std::move(path);
    job.snapshot = std::make_shared<const project::Project>(build_project(state));
    job.requested = state.now();
    job.owner = &state;
    job.continues = continues;
    return job;
}

std::optional<std::string> write_save(const SaveJob& job) {
    if (job.kind == SaveKind::Autosave) {
        std::error_code ec;
        std::filesystem::create_directories(job.path.parent_path(), ec);
        if (ec) return "cannot create the autosave folder: " + ec.message();
    }
    project::Project record = *job.snapshot;  // the save stamps its record
    if (auto saved = record.save(job.path); !saved) return saved.error().display();
    if (job.kind == SaveKind::Autosave) {
        std::lock_guard lock(job.outcome->mutex);
        if (job.outcome->discarded) {
            std::error_code ec;
            std::filesystem::remove(job.path, ec);
        }
    }
    return std::nullopt;
}

bool edited_since(const AppState& state, const project::Project& snapshot) {
    project::Project now = build_project(state);
    now.created_at = snapshot.created_at;
    now.modified_at = snapshot.modified_at;
    now.project_path = snapshot.project_path;
    return !(now == snapshot);
}

void apply_project_saved(AppState& state, const SaveJob& job) {
    const bool edited = edited_since(state, *job.snapshot);
    // The autosave under the old name ("untitled" before a first save) goes with the new one.
    handlers::project::remove_autosave_file(state);
    state.project_path = job.path;
    if (!edited) {
        state.has_unsaved_changes = false;
        state.undo_manager.mark_saved();
    }
    preferences::add_recent_project(state.preferences, job.path);
    (void)preferences::save_preferences(state.preferences);
    handlers::project::remove_autosave_file(state);
    state.last_autosave.reset();
}

std::string save_as_default_stem(const AppState& state) {
    if (!state.active_video_path || state.active_video_path->filename().empty()) return "project";
    return utf8_lossy(state.active_video_path->stem().native());
}

}  // namespace corvanta::app::project_io
