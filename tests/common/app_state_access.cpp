/*
 * Reads and writes the shell, editor, playback, lifecycle and export slices of an AppState
 * directly, so a test can arrange or inspect state without sending messages through the update.
 * The state stays the caller's: the functions that return references hand out parts of it, which
 * are valid only as long as that state and the part itself live. The slice headers are included
 * here and not in the header the tests see.
 */
#include "common/app_state_access.h"

#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"

namespace corvanta::testing {

void set_native_menu_installed(app::AppState& s, bool installed) { s.shell.native_menu_installed = installed; }

void hide_legal_dialog(app::AppState& s) { s.shell.show_legal_dialog = false; }

void mark_tours_completed(app::AppState& s, std::initializer_list<std::string_view> tours) {
    // Each name is copied into a string for the call, so the views need to stay valid only until
    // this function returns.
    for (std::string_view tour : tours) s.editor.tour_manager.mark_completed(std::string(tour));
}

void select_overlay(app::AppState& s, app::ElementId id) { s.editor.selected_overlay = id; }

// The reference is mutable so that a test can put its own opener in place before a video is
// opened.
app::PlayerOpener& player_opener(app::AppState& s) { return s.playback.open_player; }

void install_updater(app::AppState& s, std::shared_ptr<app::updater::UpdateManager> manager) {
    // The channel has to exist first, because the updater is built on it; the shell keeps a share
    // of the same channel, so both sides refer to one object.
    s.shell.updater_events = std::make_shared<app::updater::EventChannel>();
    s.shell.updater = std::make_unique<app::updater::Updater>(s.shell.updater_events, std::move(manager));
}

bool has_unsaved_changes(const app::AppState& s) { return s.lifecycle.has_unsaved_changes; }

const std::optional<app::Path>& project_path(const app::AppState& s) { return s.lifecycle.project_path; }

std::size_t undo_depth(const app::AppState& s) { return s.lifecycle.undo_manager.undo_depth(); }

// An undo step with an empty label reads the same as no step; undo_depth tells them apart.
std::string undo_label(const app::AppState& s) { return s.lifecycle.undo_manager.undo_label().value_or(""); }

std::string status_notice(const app::AppState& s) {
    return s.editor.status_notice ? s.editor.status_notice->text : std::string();
}

void set_timeline_duration(app::AppState& s, double seconds) { s.editor.timeline_canvas.video_duration = seconds; }

float timeline_x_of(const app::AppState& s, double seconds) { return s.editor.timeline_canvas.x_of(seconds); }

const app::UiAnimations& ui_animations(const app::AppState& s) { return s.editor.ui_animations; }

void show_clips_on_timeline(app::AppState& s) { s.editor.timeline_canvas.set_clips(s.document.timeline.clips); }

bool export_dialog_open(const app::AppState& s) { return s.export_session.dialog.has_value(); }

bool export_running(const app::AppState& s) { return s.export_session.status.in_progress(); }

// Success and failure come from different places: the output path from the dialog's job state, the
// reason from the run's status. With the dialog closed there is no path to return, even after a
// run that finished, and the reason is then "not completed" unless the status holds a failure. On
// success `failure` is left as it was, so judge by the returned path.
std::filesystem::path completed_export(const app::AppState& s, std::string& failure) {
    const auto& dialog = s.export_session.dialog;
    const auto* done = dialog ? dialog->job_state.get_if<app::ExportJobState::Completed>() : nullptr;
    if (done) return done->output_path;
    const auto* failed = s.export_session.status.get_if<app::ExportRunStatus::Failed>();
    failure = failed ? failed->message : "not completed";
    return {};
}

void set_export_analytics(app::AppState& s, std::shared_ptr<app::AnalyticsClient> analytics) {
    s.export_session.analytics = std::move(analytics);
}

}  // namespace corvanta::testing
