// Handlers of the timeline's animation tracks and the project's telemetry tracks.
#include "app/dispatch/handlers.h"
#include "app/handlers/animation_tracks.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "app/state/editor_view_state.h"
#include "app/tasks/file_dialogs.h"

namespace corvanta::app::dispatch {

namespace {

ArmResult on(AppState& state, AnimationTrackMessage::AddTrack&&) {
    handlers::animation_tracks::add_animation_track(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, AnimationTrackMessage::RemoveTrack&& m) {
    handlers::animation_tracks::remove_animation_track(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, AnimationTrackMessage::ChangeTrackColor&& m) {
    handlers::animation_tracks::change_track_color(state, m.track_id, m.color);
    return ArmResult::ending();
}

ArmResult on(AppState& state, AnimationTrackMessage::ToggleTrackVisibility&& m) {
    handlers::animation_tracks::toggle_track_visibility(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, AnimationTrackMessage::ToggleTrackLock&& m) {
    handlers::animation_tracks::toggle_track_lock(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, AnimationTrackMessage::SelectAnimationTrack&& m) {
    state.editor.selected_animation_track = m.track_id;
    state.overlay_canvas.set_selected_animation_track(m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, AnimationTrackMessage::ToggleTrackCollapsed&& m) {
    handlers::animation_tracks::toggle_track_collapsed(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, AnimationTrackMessage::RemoveClip&& m) {
    handlers::animation_tracks::remove_animation_clip(state, m.clip_key);
    return ArmResult::ending();
}

ArmResult on(AppState& state, AnimationTrackMessage::SelectAnimationClip&& m) {
    handlers::animation_tracks::select_clip_and_refresh(state, m.clip_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::AddTrackDialog&&) {
    return ArmResult::returns(handlers::telemetry::tracks::request_add_track_dialog(state));
}

ArmResult on(AppState& state, TrackMessage::AddTelemetryTrack&& m) {
    if (auto parse = handlers::telemetry::tracks::add_track_from_file(state, std::move(m.path)))
        return ArmResult::returns(std::move(*parse));
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::MergeTelemetry&&) {
    handlers::telemetry::tracks::merge_tracks(state, true);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::AutoSortByTime&&) {
    handlers::telemetry::tracks::auto_sort_by_time(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::ExportDiagnosticsDialog&&) {
    return ArmResult::returns(tasks::dialog_task<Message>(
        tasks::export_telemetry_diagnostics_dialog(state.document.tracks_merged),
        [](std::optional<Path> path) { return Message::Track{TrackMessage::ExportTelemetryDiagnostics{std::move(path)}}; }));
}

ArmResult on(AppState& state, TrackMessage::ExportTelemetryDiagnostics&& m) {
    handlers::telemetry::tracks::write_telemetry_diagnostics(state, std::move(m.path));
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::SetExportAsCsv&& m) {
    state.editor.telemetry_export_as_csv = m.as_csv;
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::ExportTelemetry&&) {
    return ArmResult::returns(handlers::telemetry::tracks::request_export_track_dialog(state));
}

ArmResult on(AppState& state, TrackMessage::TelemetryExportPathSelected&& m) {
    handlers::telemetry::tracks::finish_telemetry_export(state, std::move(m.path));
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::SetPrimaryTrack&& m) {
    handlers::telemetry::tracks::set_primary_track(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::UndoSetPrimaryTrack&& m) {
    handlers::telemetry::tracks::undo_set_primary_track(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::ChangeSpeedSource&& m) {
    handlers::telemetry::tracks::change_speed_source(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::ToggleTrack&& m) {
    handlers::telemetry::tracks::toggle_track(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::SetStartDrift&& m) {
    handlers::sync::drift::set_start_drift(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::SetEndDrift&& m) {
    handlers::sync::drift::set_end_drift(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::AdjustEndDrift&& m) {
    handlers::sync::drift::adjust_end_drift(state, m.track_id, m.amount);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::ResetDrift&& m) {
    handlers::sync::drift::reset_drift(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::RemoveDriftCorrection&& m) {
    handlers::sync::drift::remove_drift_correction(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::ToggleTrackIdInSet&& m) {
    handlers::telemetry::tracks::toggle_track_id_in_set(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, TrackMessage::RemoveTelemetryTrack&& m) {
    handlers::telemetry::tracks::remove_track(state, m.track_id);
    return ArmResult::ending();
}

}  // namespace

ArmResult on_animation_tracks(AppState& state, Message::AnimationTracks&& m) {
    return visit([&](auto&& v) { return on(state, std::move(v)); }, std::move(m.message));
}

ArmResult on_track(AppState& state, Message::Track&& m) {
    return visit([&](auto&& v) { return on(state, std::move(v)); }, std::move(m.message));
}

}  // namespace corvanta::app::dispatch
