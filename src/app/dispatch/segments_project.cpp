// Handlers of the Strava segment list and the project commands.
#include "app/dispatch/handlers.h"
#include "app/handlers/project.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/segments.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "logging/init.h"

namespace corvanta::app::dispatch {

namespace {

ArmResult on(AppState& state, SegmentMessage::ToggleSegment&& m) {
    handlers::segments::toggle_segment(state, m.index, m.segment_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SegmentMessage::ToggleAllSegments&& m) {
    handlers::segments::toggle_all_segments(state, m.shown);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SegmentMessage::SetSegmentFilter&& m) {
    state.document.segment_filter = m.filter;  // a display choice: no undo step, visibility unchanged
    return ArmResult::ending();
}

ArmResult on(AppState& state, SegmentMessage::ApplySmartFilter&&) {
    handlers::segments::apply_smart_filter(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, ProjectMessage::NewProject&&) {
    handlers::project::request_new_project(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, ProjectMessage::OpenProjectDialog&&) {
    return ArmResult::returns(handlers::project::load::request_open_project_dialog(state));
}

ArmResult on(AppState& state, ProjectMessage::OpenRecentProject&& m) {
    return ArmResult::returns(handlers::project::load::open_recent_project(state, std::move(m.path)));
}

ArmResult on(AppState& state, ProjectMessage::SaveProject&&) {
    return ArmResult::returns(handlers::project::save_project(state));
}

ArmResult on(AppState& state, ProjectMessage::SaveProjectAs&&) {
    return ArmResult::returns(app::project_io::save_project_as_dialog(state));
}

ArmResult on(AppState& state, ProjectMessage::ProjectFileSelected&& m) {
    if (!m.path) return ArmResult::ending();
    return ArmResult::returns(handlers::project::load::load_project_from_path(state, std::move(*m.path)));
}

ArmResult on(AppState& state, ProjectMessage::ProjectFileRead&& m) {
    return ArmResult::returns(handlers::project::load::project_file_read(state, m.opening, m.opened));
}

ArmResult on(AppState& state, ProjectMessage::SaveAsPathSelected&& m) {
    return ArmResult::returns(app::project_io::save_project_to_path(state, std::move(m.path)));
}

ArmResult on(AppState& state, ProjectMessage::LoadDemoProject&&) {
    // The imports answer later; the tour it may have started is measured now, as at any ending.
    Task imports = handlers::load_demo_project(state);
    return ArmResult::returns(Task::batch({std::move(imports), common_ending(state)}));
}

ArmResult on(AppState& state, ProjectMessage::SetSportType&& m) {
    if (m.sport == state.document.project_sport_type) return ArmResult::ending();
    state.document.project_sport_type = m.sport;
    return ArmResult::ending();
}

ArmResult on(AppState& state, ProjectMessage::AutosaveTick&&) {
    auto task = handlers::project::autosave_tick(state);
    return task.is_none() ? ArmResult::ending() : ArmResult::returns(std::move(task));
}

ArmResult on(AppState& state, ProjectMessage::RecoverProject&&) {
    handlers::project::recover_autosave(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, ProjectMessage::DismissCrashNotice&&) {
    state.lifecycle.show_crash_notice = false;
    return ArmResult::ending();
}

ArmResult on(AppState& state, ProjectMessage::CopyDiagnosticInfo&&) {
    handlers::show_diagnostics_copied_notice(state);
    return ArmResult::returns(Task::write_clipboard(logging::diagnostic_info_text()));
}

ArmResult on(AppState& state, ProjectMessage::StopExportAndContinue&&) {
    return ArmResult::returns(handlers::project::stop_export_and_continue(state));
}

ArmResult on(AppState& state, ProjectMessage::KeepExporting&&) {
    handlers::project::keep_exporting(state);
    return ArmResult::ending();
}

}  // namespace

ArmResult on_segments(AppState& state, Message::Segments&& m) {
    return visit([&](auto&& v) { return on(state, std::move(v)); }, std::move(m.message));
}

ArmResult on_project(AppState& state, Message::Project&& m) {
    return visit([&](auto&& v) { return on(state, std::move(v)); }, std::move(m.message));
}

}  // namespace corvanta::app::dispatch
