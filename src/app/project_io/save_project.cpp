#include "app/project_io/save_project.h"

#include <mutex>
#include <system_error>

#include "app/project_io/apply_project.h"
#include "app/project_io/document.h"
#include "app/project_io/handler_calls.h"
#include "app/state/project_lifecycle_state.h"
#include "core/text_helpers.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "preferences/preferences_file.h"
#include "project/paths.h"

namespace corvanta::app::project_io {

SaveJob make_save_job(AppState& state, SaveKind kind, Path path, bool continues) {
    auto& queue = save_queue();
    SaveJob job;
    job.id = queue.next_id++;
    job.kind = kind;
    job.path = std::move(path);
    auto built = build_project(state, Samples::LeftOut);
    // The file chosen names the project: a first save or a Save As must not write the name the
    // editor had before it (none, or the old file's).
    if (kind == SaveKind::Project && job.path.has_filename()) built.name = utf8_lossy(job.path.stem().native());
    // An autosave says whose work it holds, so that work recovered after a crash is that project's.
    if (kind == SaveKind::Autosave) built.autosave_of = state.lifecycle.project_path;
    auto record = std::make_shared<const project::Project>(std::move(built));
    if (kind == SaveKind::Project) job.document = std::make_shared<const SavedDocument>(saved_document_of(state));
    job.snapshot = std::move(record);
    job.samples = std::make_shared<const SaveSamples>(save_samples_of(state));
    job.requested = state.now();
    job.owner = &state;
    job.continues = continues;
    // An autosave holds the project's work: it is as open as the project's file, and private while
    // the project has none.
    if (kind == SaveKind::Autosave) job.file_mode = project::paths::work_file_mode(state.lifecycle.project_path).value_or(0600);
    return job;
}

std::optional<std::string> write_save(const SaveJob& job) {
    if (job.kind == SaveKind::Autosave) {
        // The user's work: folders only they open, never reached through a link out of their data folder.
        if (auto made = platform::make_private_folders(job.path.parent_path(), platform::local_data_dir()); !made)
            return "cannot use the autosave folder: " + made.error().message;
    }
    project::Project record = *job.snapshot;  // the save stamps its record
    if (job.samples) fill_samples(record, *job.samples);
    const json::DateTime now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    const auto saved = job.kind == SaveKind::Autosave ? record.save(job.path, now, job.file_mode) : record.save(job.path, now);
    if (!saved) return saved.error().display();
    if (job.kind == SaveKind::Autosave) {
        std::lock_guard lock(job.outcome->mutex);
        if (job.outcome->discarded) {
            std::error_code ec;
            std::filesystem::remove(job.path, ec);
        }
    }
    return std::nullopt;
}

void apply_project_saved(AppState& state, const SaveJob& job) {
    // The autosave under the old name ("untitled" before a first save) goes with the new one.
    handlers::project::remove_autosave_file(state.lifecycle);
    state.lifecycle.project_path = job.path;
    // Work done while the save was written stays unsaved: the mark compares with what was written.
    if (job.document) mark_document_saved(state, job.document);
    preferences::add_recent_project(state.preferences, job.path);
    (void)preferences::save_preferences(state.preferences);
    handlers::project::remove_autosave_file(state.lifecycle);
    state.lifecycle.last_autosave.reset();
}

}  // namespace corvanta::app::project_io
