// Handlers of the Strava segment list and the project commands.
#include "app/dispatch/handlers.h"
#include "app/edits/segment_visibility.h"
#include "app/handlers/project.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/undo.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "core/panic.h"
#include "logging/init.h"

namespace corvanta::app::dispatch {

namespace {

// Whole state: pauses the player and names the dialog after the project or its clip.
ArmResult on_save_project_as(AppState& state, ProjectMessage::SaveProjectAs&&) {
    return ArmResult::returns(app::project_io::save_project_as_dialog(state));
}

// Unsaved work is asked about first, as an open from the recent list asks.
ArmResult on_project_file_selected(ProjectLifecycleState& lifecycle, ProjectMessage::ProjectFileSelected&& m) {
    if (!m.path) return ArmResult::ending();
    return ArmResult::returns(handlers::project::load::project_file_selected(lifecycle, std::move(m.path)));
}

// Whole state: imports the demo clip and ride and opens the editor.
ArmResult on_load_demo_project(AppState& state, ProjectMessage::LoadDemoProject&&) {
    // The imports answer later; the tour it may have started is measured now, as at any ending.
    Task imports = handlers::load_demo_project(state);
    return ArmResult::returns(Task::batch({std::move(imports), common_ending(state)}));
}

// Whole state: no step records the pick, so every step of the history takes it on as well.
ArmResult on_set_sport_type(AppState& state, ProjectMessage::SetSportType&& m) {
    if (m.sport == state.document.project_sport_type) return ArmResult::ending();
    state.document.project_sport_type = m.sport;
    handlers::undo::keep_through_history(state, [sport = m.sport](DocumentUndone& d, auto&) { d.project_sport_type = sport; });
    return ArmResult::ending();
}

// Whole state: applies a finished save (notice, recent list) and copies the document to write.
ArmResult on_autosave_tick(AppState& state, ProjectMessage::AutosaveTick&&) {
    auto task = handlers::project::autosave_tick(state);
    return task.is_none() ? ArmResult::ending() : ArmResult::returns(std::move(task));
}

ArmResult on_dismiss_crash_notice(ProjectLifecycleState& lifecycle, ProjectMessage::DismissCrashNotice&&) {
    lifecycle.show_crash_notice = false;
    return ArmResult::ending();
}

// Whole state: hides the crash notice and shows a notice of its own.
ArmResult on_copy_diagnostic_info(AppState& state, ProjectMessage::CopyDiagnosticInfo&&) {
    handlers::show_diagnostics_copied_notice(state);
    return ArmResult::returns(Task::write_clipboard(logging::diagnostic_info_text()));
}

}  // namespace

// Whole state: each row of the family takes its own part of it.
ArmResult on_segments(AppState& state, Message::Segments&& m) {
    auto& family = m.message;
#define CV_DISPATCH_FAMILY SegmentMessage
#define CV_DISPATCH_TABLE "app/message/segment_message.inc"
#include "app/dispatch/family_rows.inc"
}

// Whole state: each row of the family takes its own part of it.
ArmResult on_project(AppState& state, Message::Project&& m) {
    auto& family = m.message;
#define CV_DISPATCH_FAMILY ProjectMessage
#define CV_DISPATCH_TABLE "app/message/project_message.inc"
#include "app/dispatch/family_rows.inc"
}

}  // namespace corvanta::app::dispatch
