#include "app/handlers/project_lifecycle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fmt/format.h>
#include <system_error>

#include "app/handlers/camera.h"
#include "app/handlers/decode_errors.h"
#include "app/handlers/export_start.h"
#include "app/handlers/notices.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/profile_builds.h"
#include "app/handlers/project.h"
#include "app/handlers/refresh.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_import.h"
#include "app/project_io/document.h"
#include "app/project_io/open_file.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/kelvo_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/steps/project_state.h"
#include "app/tasks/file_dialogs.h"
#include "compositor/overlay_records/kelvo_records.h"  // the document is replaced whole
#include "core/log.h"
#include "core/shown_name.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "preferences/preferences_file.h"
#include "project/autosave.h"
#include "project/paths.h"
#include "telemetry/kept_point_facts.h"
#include "timeline/operations.h"

namespace corvanta::app::handlers::project {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::project";
constexpr std::string_view kLoadTarget = "corvanta::app::handlers::project::load";
constexpr auto kAutosaveInterval = std::chrono::seconds(120);

json::DateTime now_utc() { return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()); }

void send_app_closed(ExportSessionState& export_session, bool saved) {
    log::info(kTarget, "app_closed saved={}", saved);
    if (!export_session.analytics) return;
    json::Value p = json::Value::object();
    p.set("saved", saved);
    export_session.analytics->track("app_closed", std::move(p));
}

void save_preferences_quietly(const preferences::AppPreferences& prefs) {
    if (auto saved = preferences::save_preferences(prefs); !saved)
        log::debug(kTarget, "preferences not saved: {}", saved.error().display());
}

// The file is written on a worker: an open never waits on the disk for its recent list.
Task remember_recent(AppState& state, const Path& path) {
    preferences::add_recent_project(state.preferences, path, now_utc());
    refresh_recent_existence(state.shell, state.preferences);
    return Task::perform([save = preferences::ask_save(state.preferences)]() -> Message {
        if (auto saved = preferences::write_asked(save); !saved)
            log::debug(kTarget, "preferences not saved: {}", saved.error().display());
        return Message::Noop{};
    });
}

// The file this session's autosave of the current project goes to (see `autosave_slot`).
std::optional<std::filesystem::path> session_autosave_path(const ProjectLifecycleState& lifecycle) {
    auto named = corvanta::project::autosave_file_path(lifecycle.project_path);
    if (!named) return std::nullopt;
    const auto& slot = lifecycle.autosave_slot;
    return slot && slot->named == *named ? slot->path : *named;
}

// Chosen at the first autosave under a name and held for the session: a file already there is a
// crash copy not taken up, a held one another running editor's work.
std::optional<std::filesystem::path> choose_autosave_path(ProjectLifecycleState& lifecycle) {
    auto named = corvanta::project::autosave_file_path(lifecycle.project_path);
    if (!named) return std::nullopt;
    auto& slot = lifecycle.autosave_slot;
    if (slot && slot->named == *named) return slot->path;
    slot.reset();  // the claim on the last name goes with it
    // Locks go only into a folder that is the user's alone; one that cannot be made so is left to
    // the write, which says why.
    if (!platform::make_private_folders(named->parent_path(), platform::local_data_dir())) return *named;
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path chosen =
            n == 1 ? *named : named->parent_path() / fmt::format("{} ({}).autosave", named->stem().string(), n);
        auto claim = corvanta::project::AutosaveClaim::take(chosen);
        if (!claim && corvanta::project::autosave_is_held(chosen)) continue;
        std::error_code ec;
        if (std::filesystem::exists(chosen, ec)) continue;
        // A lock that cannot be made at all (a read-only folder) leaves the name unclaimed.
        slot = ProjectLifecycleState::AutosaveSlot{
            *named, chosen, claim ? std::make_shared<corvanta::project::AutosaveClaim>(std::move(*claim)) : nullptr};
        return chosen;
    }
    return std::nullopt;
}

// A restored autosave stays on disk until the restored work is safely written somewhere.
void drop_recovered_autosave(ProjectLifecycleState& lifecycle) {
    if (!lifecycle.recovered_autosave) return;
    std::error_code ec;
    std::filesystem::remove(*lifecycle.recovered_autosave, ec);
    lifecycle.recovered_autosave.reset();
    lifecycle.recovery_claim.reset();
}

}  // namespace

void discard_autosaves(AppState& state) {
    auto& queue = project_io::save_queue();
    const auto autosave_of_this = [&](const project_io::SaveJob& j) {
        return j.owner == &state && j.kind == project_io::SaveKind::Autosave;
    };
    std::erase_if(queue.waiting, autosave_of_this);
    if (queue.running && autosave_of_this(*queue.running)) {
        std::lock_guard lock(queue.running->outcome->mutex);
        queue.running->outcome->discarded = true;
    }
    remove_autosave_file(state.lifecycle);
    drop_recovered_autosave(state.lifecycle);
    state.lifecycle.last_autosave.reset();
}

namespace {

// The window goes: its autosaves with it, and no save of this editor is left in the queue for the
// answer of a worker that reaches nobody now.
void close_editor(AppState& state, bool saved) {
    state.lifecycle.closed = true;
    discard_autosaves(state);
    project_io::forget_saves_of(&state);
    report_decode_errors(state);
    send_app_closed(state.export_session, saved);
    startup::remove_crash_lock();
}

}  // namespace

Task save_project_as_impl(AppState& state);
Task save_as_path_selected(AppState& state, std::optional<Path> path);

void refresh_recent_existence(AppShellState& shell, const preferences::AppPreferences& preferences) {
    shell.existing_recent_projects.clear();
    for (const auto& r : preferences.recent_projects)
        if (corvanta::project::paths::file_exists(r.path)) shell.existing_recent_projects.insert(r.path);
}

namespace {

// A running or paused export would block the project's teardown, or be lost without a word.
bool ask_about_running_export(const ExportSessionState& export_session, ProjectLifecycleState& lifecycle,
                              UnsavedChangesAction action) {
    if (!export_session.status.in_progress()) return false;
    lifecycle.export_stop_question = std::move(action);
    return true;
}

}  // namespace

// Whole state: stops the export, then closes or starts a new project.
Task stop_export_and_continue(AppState& state) {
    auto action = std::move(state.lifecycle.export_stop_question);
    state.lifecycle.export_stop_question.reset();
    if (!action) return Task::none();
    log::info(kTarget, "export stopped by the user before {}",
              action->kind == UnsavedChangesAction::Kind::CloseWindow ? "closing" : "a new project");
    export_::execution::stop_export_service(state.export_session);
    if (action->kind == UnsavedChangesAction::Kind::CloseWindow) {
        const auto window = state.lifecycle.pending_close_window.value_or(0);
        state.lifecycle.pending_close_window.reset();
        return handle_close_requested(state, window);
    }
    request_new_project(state);
    return Task::none();
}

void keep_exporting(ProjectLifecycleState& lifecycle) {
    lifecycle.export_stop_question.reset();
    lifecycle.pending_close_window.reset();
}

// Whole state: may ask about a running export or unsaved work, else resets every slice.
void request_new_project(AppState& state) {
    if (ask_about_running_export(state.export_session, state.lifecycle, {UnsavedChangesAction::Kind::NewProject, {}})) return;
    if (state.lifecycle.has_unsaved_changes) {
        show_unsaved_changes_dialog(state.lifecycle, {UnsavedChangesAction::Kind::NewProject, {}});
        return;
    }
    load::new_project(state);
}

void show_unsaved_changes_dialog(ProjectLifecycleState& lifecycle, UnsavedChangesAction action) {
    lifecycle.show_unsaved_dialog = true;
    lifecycle.pending_unsaved_action = std::move(action);
}

Task continue_pending_action(AppState& state, bool saved) {
    auto action = std::move(state.lifecycle.pending_unsaved_action);
    state.lifecycle.pending_unsaved_action.reset();
    if (!action) return Task::none();
    switch (action->kind) {
        case UnsavedChangesAction::Kind::NewProject: load::new_project(state); return Task::none();
        case UnsavedChangesAction::Kind::OpenProject:
            return action->project ? load::load_project_from_path(state.lifecycle, *action->project) : Task::none();
        case UnsavedChangesAction::Kind::CloseWindow: {
            close_editor(state, saved);  // a clean quit: what is left unsaved was chosen so
            auto window = state.lifecycle.pending_close_window;
            state.lifecycle.pending_close_window.reset();
            return window ? Task::close_window() : Task::none();
        }
    }
    return Task::none();
}

namespace {

// The worker writes, leaves its answer in the save's outcome and wakes the project's tick, which
// applies it on the UI thread.
Task write_on_worker(const project_io::SaveJob& job) {
    auto wake = [] { return Message::Project{ProjectMessage::AutosaveTick{}}; };
    return Task::perform_on_thread(
        [job, wake]() -> Message {
            auto error = project_io::write_save(job);
            std::lock_guard lock(job.outcome->mutex);
            job.outcome->result = std::move(error);
            return wake();
        },
        [outcome = job.outcome, wake](std::string text) -> Message {
            std::lock_guard lock(outcome->mutex);
            outcome->result = std::optional<std::string>(std::move(text));
            return wake();
        });
}

bool answered(const project_io::SaveJob& job) {
    std::lock_guard lock(job.outcome->mutex);
    return job.outcome->result.has_value();
}

Task apply_answer(AppState& state, const project_io::SaveJob& job);

Task queue_save(AppState& state, project_io::SaveJob job) {
    auto& queue = project_io::save_queue();
    // Saves of another editor (one that is gone) hold up nobody.
    project_io::drop_saves_if(queue, [&](const project_io::SaveJob& j) { return j.owner != job.owner; });
    Task earlier = Task::none();
    if (queue.running && answered(*queue.running)) {
        // Written, its answer still on the way: taken now, so the queue never waits on a tick.
        auto done = std::move(*queue.running);
        queue.running.reset();
        earlier = apply_answer(state, done);
        if (!queue.waiting.empty()) {
            queue.waiting.push_back(std::move(job));
            job = std::move(queue.waiting.front());
            queue.waiting.pop_front();
        }
    }
    if (queue.running) {
        queue.waiting.push_back(std::move(job));
        return earlier;
    }
    queue.running = job;
    return Task::batch({std::move(earlier), write_on_worker(job)});
}

Task start_next_save(AppState& state) {
    auto& queue = project_io::save_queue();
    while (!queue.waiting.empty()) {
        auto job = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        // The work was saved meanwhile, or saved under another name: its autosave would only be
        // offered back for nothing.
        if (job.kind == project_io::SaveKind::Autosave && job.owner == &state &&
            (!state.lifecycle.has_unsaved_changes || job.path != session_autosave_path(state.lifecycle)))
            continue;
        return queue_save(state, std::move(job));
    }
    return Task::none();
}

Task project_written(AppState& state, const project_io::SaveJob& job, const std::optional<std::string>& error) {
    if (error) {
        log::error(kTarget, "Failed to save project: {}", *error);
        notices::set_notice(state, "Failed to save project: " + *error, NoticeKind::Error);
        if (job.continues && !job.detached) {
            // The work is not safe: nothing that would lose it goes ahead.
            state.lifecycle.pending_unsaved_action.reset();
            state.lifecycle.pending_close_window.reset();
        }
        return Task::none();
    }
    if (job.detached) {
        preferences::add_recent_project(state.preferences, job.path);
        save_preferences_quietly(state.preferences);
        refresh_recent_existence(state.shell, state.preferences);
        return Task::none();
    }
    project_io::apply_project_saved(state, job);
    refresh_recent_existence(state.shell, state.preferences);
    drop_recovered_autosave(state.lifecycle);
    return job.continues ? continue_pending_action(state, true) : Task::none();
}

void autosave_written(AppState& state, const project_io::SaveJob& job, const std::optional<std::string>& error) {
    auto& lifecycle = state.lifecycle;
    if (error) {
        log::warn(kTarget, "autosave failed: {}", *error);
        // Said once: the next autosave would fail the same way every minute.
        if (!lifecycle.autosave_failure_told) {
            lifecycle.autosave_failure_told = true;
            notices::set_notice(state, "Autosave is not working: " + *error + ". Save the project to keep your work.",
                                NoticeKind::Warning);
        }
        return;
    }
    lifecycle.autosave_failure_told = false;
    if (job.detached) {
        // The project it belonged to was left and its autosave removed then: it stays removed.
        std::error_code ec;
        std::filesystem::remove(job.path, ec);
        return;
    }
    if (job.path != session_autosave_path(lifecycle)) {
        // Written under the name the project had before a Save As: the project lives on under its
        // new name, with its own autosave.
        std::error_code ec;
        std::filesystem::remove(job.path, ec);
        return;
    }
    lifecycle.last_autosave = job.requested;
    // The restored work now has a newer autosave of its own.
    if (lifecycle.recovered_autosave && *lifecycle.recovered_autosave != job.path) drop_recovered_autosave(lifecycle);
}

}  // namespace

Task queue_project_save(AppState& state, const Path& path, bool continues) {
    return queue_save(state, project_io::make_save_job(state, project_io::SaveKind::Project, path, continues));
}

namespace {

Task apply_answer(AppState& state, const project_io::SaveJob& job) {
    std::optional<std::string> error;
    {
        std::lock_guard lock(job.outcome->mutex);
        error = *job.outcome->result;
    }
    if (job.owner != &state) return Task::none();  // an editor that is gone gets no answer
    switch (job.kind) {
        case project_io::SaveKind::Project: return project_written(state, job, error);
        case project_io::SaveKind::Autosave: autosave_written(state, job, error); return Task::none();
    }
    return Task::none();
}

}  // namespace

std::optional<Task> collect_finished_save(AppState& state) {
    auto& queue = project_io::save_queue();
    if (!queue.running || !answered(*queue.running)) return std::nullopt;  // none, or still writing
    auto job = std::move(*queue.running);
    queue.running.reset();
    Task follow = apply_answer(state, job);
    return Task::batch({std::move(follow), start_next_save(state)});
}

void detach_saves(AppState& state) {
    auto& queue = project_io::save_queue();
    if (queue.running && queue.running->owner == &state) queue.running->detached = true;
    std::erase_if(queue.waiting, [&](const auto& j) { return j.owner == &state && j.kind == project_io::SaveKind::Autosave; });
    for (auto& j : queue.waiting)
        if (j.owner == &state) j.detached = true;
}

Task save_project_as_impl(AppState& state) {
    video_loading::pause_for_dialog(state.playback);
    std::optional<Path> name_from;
    if (state.lifecycle.project_path)
        name_from = state.lifecycle.project_path;
    else if (state.active_video_path)
        name_from = *state.active_video_path;
    return tasks::dialog_task<Message>(tasks::save_project_as_dialog(name_from), [](std::optional<Path> path) {
        return Message::Project{ProjectMessage::SaveAsPathSelected{std::move(path)}};
    });
}

// Whole state: copies the document into a save job, or opens Save As (pausing the player).
Task save_project(AppState& state) {
    if (!state.lifecycle.project_path) return save_project_as_impl(state);
    return queue_project_save(state, *state.lifecycle.project_path, false);
}

Task save_as_path_selected(AppState& state, std::optional<Path> path) {
    const bool continuing = state.lifecycle.continue_after_save_as;
    state.lifecycle.continue_after_save_as = false;
    if (path && path->extension() != ".cvproj") path->replace_extension(".cvproj");
    if (!path) {
        // Nothing is saved: whatever waited on the save does not happen.
        if (continuing) {
            state.lifecycle.pending_unsaved_action.reset();
            state.lifecycle.pending_close_window.reset();
        }
        return Task::none();
    }
    return queue_project_save(state, *path, continuing);
}

void remove_autosave_file(ProjectLifecycleState& lifecycle) {
    auto file = session_autosave_path(lifecycle);
    if (!file) return;
    // The crashed session's work that the start offers back is not this session's to remove.
    if (lifecycle.pending_autosave_recovery && lifecycle.pending_autosave_recovery->path == *file) return;
    std::error_code ec;
    std::filesystem::remove(*file, ec);
}

// Whole state: applies a finished save, then copies the document for the next autosave.
Task autosave_tick(AppState& state) {
    // Work the user let go on quitting is not written again by a tick already on its way.
    if (state.lifecycle.closed) return Task::none();
    // A tick that brings a finished save only applies it; the autosave waits for the next one.
    if (auto finished = collect_finished_save(state)) return std::move(*finished);
    if (!state.lifecycle.has_unsaved_changes) return Task::none();
    const auto now = state.now();
    if (state.lifecycle.last_autosave && now >= *state.lifecycle.last_autosave &&
        now - *state.lifecycle.last_autosave < kAutosaveInterval)
        return Task::none();
    // The last one is still being written.
    if (project_io::save_queue().has_autosave_of(&state)) return Task::none();
    auto file = choose_autosave_path(state.lifecycle);
    if (!file) return Task::none();
    return queue_save(state, project_io::make_save_job(state, project_io::SaveKind::Autosave, *file, false));
}

namespace {

// The project file an autosave holds the work of: a project file named by its full path, else none.
std::optional<Path> recovered_project_file(const corvanta::project::Project& autosave) {
    const auto& file = autosave.autosave_of;
    if (!file || !file->is_absolute() || file->extension() != ".cvproj") return std::nullopt;
    return file;
}

}  // namespace

// Whole state: the recovered project replaces the document and every view of it.
void recover_autosave(AppState& state) {
    auto recovery = std::move(state.lifecycle.pending_autosave_recovery);
    state.lifecycle.pending_autosave_recovery.reset();
    state.lifecycle.show_recovery_prompt = false;
    if (!recovery) return;
    auto loaded = corvanta::project::Project::load(recovery->path);
    if (!loaded) {
        notices::set_notice(state, corvanta::project::recovery_failed_text(loaded.error().display()), NoticeKind::Error);
        return;
    }
    const auto missing = loaded->missing_files.size();
    detach_saves(state);
    state.lifecycle.opening.reset();  // the recovered work is what the user chose
    const auto notices_before = state.notice_sequence;
    const auto belongs_to = recovered_project_file(loaded->project);
    project_io::apply_project(state, std::move(loaded->project));
    // The work is its project's again: a save writes that file. An untitled project's stays untitled.
    state.lifecycle.project_path = belongs_to;
    project_io::mark_document_unsaved(state);  // no file holds the recovered work yet
    state.lifecycle.recovered_autosave = recovery->path;
    // The count goes before the notice that names the files, which stays until it is closed.
    if (missing > 0) {
        std::string text = corvanta::project::recovered_missing_text(missing);
        if (const auto& named = state.editor.status_notice; named && named->sequence > notices_before) text += ". " + named->text;
        notices::set_lasting_notice(state, std::move(text), NoticeKind::Warning);
    }
}

// Whole state: goes on with the waiting action (new project, open, close).
Task unsaved_dialog_dont_save(AppState& state) {
    state.lifecycle.show_unsaved_dialog = false;
    // The user let the work go: it is not offered back at the next start. An open lets it go once
    // the other project has opened (project_file_read): a file that does not open leaves the work
    // open, and its crash copy with it.
    const auto& pending = state.lifecycle.pending_unsaved_action;
    if (!pending || pending->kind != UnsavedChangesAction::Kind::OpenProject) discard_autosaves(state);
    return continue_pending_action(state, false);
}

// Whole state: saves the document, then goes on with the waiting action.
Task unsaved_dialog_save(AppState& state) {
    state.lifecycle.show_unsaved_dialog = false;
    if (!state.lifecycle.project_path) {
        state.lifecycle.continue_after_save_as = true;
        return save_project_as_impl(state);
    }
    return queue_project_save(state, *state.lifecycle.project_path, true);
}

void unsaved_dialog_cancel(ProjectLifecycleState& lifecycle) {
    lifecycle.show_unsaved_dialog = false;
    lifecycle.pending_close_window.reset();
    lifecycle.pending_unsaved_action.reset();
}

// Whole state: may ask about the export or unsaved work; a clean close reports and removes files.
Task handle_close_requested(AppState& state, std::uint64_t window_id) {
    if (ask_about_running_export(state.export_session, state.lifecycle, {UnsavedChangesAction::Kind::CloseWindow, {}})) {
        state.lifecycle.pending_close_window = window_id;
        return Task::none();
    }
    if (state.lifecycle.has_unsaved_changes) {
        state.lifecycle.pending_close_window = window_id;
        show_unsaved_changes_dialog(state.lifecycle, {UnsavedChangesAction::Kind::CloseWindow, {}});
        return Task::none();
    }
    close_editor(state, false);
    log::info(kTarget, "Window closing");
    return Task::close_window();
}

}  // namespace corvanta::app::handlers::project

namespace corvanta::app::project_io {

// Whole state: pauses the player and names the dialog after the project or its clip.
Task save_project_as_dialog(AppState& state) { return handlers::project::save_project_as_impl(state); }

// Whole state: saves the document, then goes on with what waited on the save.
Task save_project_to_path(AppState& state, std::optional<Path> path) {
    return handlers::project::save_as_path_selected(state, std::move(path));
}

}  // namespace corvanta::app::project_io

namespace corvanta::app::handlers {

void show_diagnostics_copied_notice(AppState& state) {
    state.lifecycle.show_crash_notice = false;
    notices::set_notice(state, "Diagnostic info copied to clipboard", NoticeKind::Success);
}

}  // namespace corvanta::app::handlers

namespace corvanta::app::handlers::project::load {

namespace {

// What the editor's panels hold of the closed project: its selections, menus, drags and drafts.
void leave_project_views(EditorViewState& ed, KelvoState& kelvo) {
    ed.selected_overlay.reset();
    ed.expanded_overlay_entry.reset();
    ed.list_drag.reset();
    ed.list_drag_x.reset();
    ed.list_drag_y.reset();
    ed.selected_animation_clip.reset();
    ed.selected_animation_track.reset();
    ed.collapsed_animation_tracks.clear();
    ed.athlete_rename.reset();
    ed.athlete_name_edit.clear();
    ed.athletes_expanded = false;
    ed.presets.open_menu.reset();
    ed.presets.fading_menu.reset();
    ed.presets.pending_deletion.reset();
    ed.preset_library_open = ed.preset_library_closing = ed.preset_follow_up = false;
    ed.add_overlay_drawer_open = ed.add_overlay_drawer_closing = false;
    kelvo.parameter_drafts.clear();
    kelvo.preset_save.reset();
}

}  // namespace

void new_project(AppState& state) {
    log::debug(kLoadTarget, "[NEW PROJECT] Starting new project, clearing video state");
    release_player_in_background(state.playback.player);
    log::debug(kLoadTarget, "[NEW PROJECT] Video cleared");
    release_player_in_background(state.playback.next_player);
    release_player_in_background(state.playback.retired_player);
    state.playback.next_player_clip.reset();

    state.active_video_path.reset();
    state.playback.current_video_frame.reset();
    state.video_width = 1920;

    // The whole document at once, so that nothing of the closed project (its clips' records, the
    // clips' own GPS, merged rides, rider values, Kelvo overlays...) is saved into the next one;
    // the timeline is emptied in place, its clip and group counters starting over.
    state::defaults::renew_document(state.document);
    state.document.overlay = state::defaults::fresh_overlay_settings(state.preferences);
    state.lifecycle.demo_opening.reset();
    state.active_segment_indices.clear();
    state.pending_segment_visibility.reset();
    state.lifecycle.undo_tracks_cache.reset();
    state.derived_profiles = {};  // the old ride's profiles and athlete entries, and their builds
    corvanta::telemetry::kept_facts::forget();
    // The project's audio, as a new project starts with it.
    state.playback.audio_volume = 1.0f;
    state.playback.audio_muted = false;

    state.playback.state = PlaybackState::Stopped;
    state.playback.np_calculator = NpCalculator{};
    state.playhead_time = 0;
    state.duration_seconds = 0;
    state.playback.seek = {};
    state.playback.is_scrubbing = false;

    // The export service goes with the project: cancelled first, so its teardown never waits on
    // a job that is paused or blocked on a full event channel.
    export_::execution::stop_export_service(state.export_session);
    state.export_session.status = ExportRunStatus::Idle{};
    state.export_session.dialog.reset();
    state.export_session.preview_canvas.reset();
    state.export_session.perf.reset();

    state.segment_overlay = compositor::segment_overlay::state::make_state(state.document.segment_theme);
    state.overlay_canvas = OverlayCanvas(compositor::layout::OverlayLayout::empty());  // shown the settings anew
    camera::leave_project(state.camera);
    notices::leave_project(state.editor);
    leave_project_views(state.editor, state.kelvo);
    state.editor.inspector_open_sections = state::default_inspector_section_sets();
    state.editor.timeline_canvas.set_video_duration(0);
    handlers::set_in_out(state.document, 0, 0);
    state.editor.timeline_canvas.set_playhead(0);
    state.editor.timeline_canvas.telemetry_duration.reset();
    state.editor.timeline_canvas.set_segments({});
    refresh_timeline_rows(state);
    rebuild_overlay_bars(state.editor, state.document);  // the old project's timed overlays leave with it

    detach_saves(state);
    discard_autosaves(state);  // the old project's, before its path is forgotten
    state.lifecycle.project_path.reset();
    state.lifecycle.opening.reset();  // a file still being read is not opened over the new project
    state.lifecycle.continue_after_save_as = false;
    state.lifecycle.pending_unsaved_action.reset();
    state.lifecycle.show_unsaved_dialog = false;
    state.lifecycle.last_autosave.reset();

    state.lifecycle.undo_manager.clear();
    project_io::mark_document_saved(state);  // an empty project holds nothing to lose
    refresh_undo_redo_menu(state.lifecycle);
    state.screen = Screen::Welcome;
    refresh_recent_existence(state.shell, state.preferences);
    if (state.export_session.analytics) state.export_session.analytics->track("project_created", json::Value::object());
}

Task request_open_project_dialog(PlaybackSession& playback) {
    video_loading::pause_for_dialog(playback);
    return tasks::dialog_task<Message>(tasks::open_project_dialog(), [](std::optional<Path> path) {
        return Message::Project{ProjectMessage::ProjectFileSelected{std::move(path)}};
    });
}

Task project_file_selected(ProjectLifecycleState& lifecycle, std::optional<Path> path) {
    if (!path) return Task::none();
    if (lifecycle.has_unsaved_changes) {
        show_unsaved_changes_dialog(lifecycle, {UnsavedChangesAction::Kind::OpenProject, *path});
        return Task::none();
    }
    return load_project_from_path(lifecycle, *path);
}

// Whole state: a file gone leaves the preferences' recent list; else the lifecycle opens it.
Task open_recent_project(AppState& state, Path path) {
    if (!corvanta::project::paths::file_exists(path)) {
        std::erase_if(state.preferences.recent_projects, [&](const auto& r) { return r.path == path; });
        save_preferences_quietly(state.preferences);
        refresh_recent_existence(state.shell, state.preferences);
        return Task::none();
    }
    return project_file_selected(state.lifecycle, path);
}

namespace {

// Numbered across editors: an answer for an open another editor asked never passes for this one's.
std::atomic<std::uint64_t> g_next_opening{1};

// The names come from the project file: each as shown_name shows it, the first three of them.
constexpr std::size_t kMissingFilesNamed = 3;

void show_missing_files(AppState& state, const std::vector<std::string>& missing) {
    if (missing.empty()) return;
    std::string names;
    std::vector<std::string_view> told;
    for (const auto& m : missing) {
        // A file two parts of the project name (the ride of the old and the new telemetry form)
        // is one missing file.
        if (std::find(told.begin(), told.end(), m) != told.end()) continue;
        told.push_back(m);
        if (told.size() > kMissingFilesNamed) continue;
        const Path p(m);
        if (!names.empty()) names += ", ";
        names += shown_name(p.has_filename() ? p.filename().native() : m);
    }
    if (told.size() > kMissingFilesNamed) names += fmt::format(" and {} more", told.size() - kMissingFilesNamed);
    // Files to look for: the notice stays until the user closes it.
    notices::set_lasting_notice(state, "Missing files: " + names, NoticeKind::Warning);
}

}  // namespace

Task load_project_from_path(ProjectLifecycleState& lifecycle, Path path) {
    log::info(kLoadTarget, "load_project_from_path: reading path={} off the UI thread", path.string());
    const std::uint64_t id = g_next_opening++;
    lifecycle.opening = ProjectLifecycleState::Opening{id, path, lifecycle.has_unsaved_changes};
    lifecycle.demo_opening.reset();
    return Task::perform([id, path = std::move(path), services = project_io::apply_services().track_services,
                          open = project_io::apply_services().open_clip]() -> Message {
        auto opened = std::make_shared<project_io::OpenedProjectFile>(project_io::read_project_file(path, services, open));
        return Message::Project{ProjectMessage::ProjectFileRead{id, std::move(opened)}};
    });
}

// Whole state: the opened project replaces the document and every view of it.
Task project_file_read(AppState& state, std::uint64_t opening, const SharedOpenedProject& opened) {
    if (!opened || !state.lifecycle.opening || state.lifecycle.opening->id != opening) {
        log::info(kLoadTarget, "a project read for an open that was replaced or left: dropped");
        return Task::none();
    }
    const bool unsaved_at_start = state.lifecycle.opening->unsaved_at_start;
    state.lifecycle.opening.reset();
    const Path path = opened->path;
    if (state.lifecycle.has_unsaved_changes && !unsaved_at_start) {
        // Edited while the file was read: asked first, as an open from the recent list asks.
        show_unsaved_changes_dialog(state.lifecycle, {UnsavedChangesAction::Kind::OpenProject, path});
        return Task::none();
    }
    auto& loaded = opened->loaded;
    if (!loaded) {
        log::error(kLoadTarget, "Project::load FAILED path={} error={}", path.string(), loaded.error().display());
        notices::set_notice(state, "Failed to open project: " + loaded.error().display(), NoticeKind::Error);
        return Task::none();
    }
    log::info(kLoadTarget, "Project::load Ok — applying path={} clip_count={} missing_files={}", path.string(),
              loaded->project.timeline.clips.size(), loaded->missing_files.size());
    const auto missing = std::move(loaded->missing_files);
    detach_saves(state);
    discard_autosaves(state);  // the project left behind had nothing unsaved, or the user let it go
    // The editor shows the project at once; each profile comes from the workers as it is built.
    state.derived_profiles.builds = {};
    state.derived_profiles.builds.deferring = true;
    auto services = project_io::editor_apply_services(state);
    services.restored_tracks = opened->tracks;
    services.clip_checks = opened->clips;
    const bool holds_something = !loaded->project.timeline.clips.empty() || loaded->project.telemetry ||
                                 (loaded->project.telemetry_v2 && !loaded->project.telemetry_v2->tracks.empty());
    project_io::apply_project(state, std::move(loaded->project), services);
    state.lifecycle.project_path = path;
    state.lifecycle.undo_manager.clear();
    project_io::mark_document_saved(state);
    refresh_undo_redo_menu(state.lifecycle);
    if (state.export_session.analytics) state.export_session.analytics->track("project_opened", json::Value::object());
    show_missing_files(state, missing);
    // A project whose clips and rides all failed stays off the recent list: it did not open.
    if (holds_something && state.screen != Screen::Editor) {
        log::warn(kLoadTarget, "the project opened to nothing: not added to the recent projects path={}", path.string());
        return Task::none();
    }
    return remember_recent(state, path);
}

}  // namespace corvanta::app::handlers::project::load
