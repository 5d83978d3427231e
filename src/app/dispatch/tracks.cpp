// Handlers of the timeline's animation tracks and the project's telemetry tracks.
#include "app/dispatch/handlers.h"
#include "app/edits/animation_track_edits.h"
#include "app/edits/telemetry_drift.h"
#include "app/edits/track_edits.h"
#include "app/handlers/animation_tracks.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/telemetry.h"
#include "app/state/editor_view_state.h"
#include "app/tasks/file_dialogs.h"
#include "core/panic.h"

namespace corvanta::app::dispatch {

namespace {

// Whole state: the preview canvas marks the selected track too.
ArmResult on_select_animation_track(AppState& state, AnimationTrackMessage::SelectAnimationTrack&& m) {
    state.editor.selected_animation_track = m.track_id;
    state.overlay_canvas.set_selected_animation_track(m.track_id);
    return ArmResult::ending();
}

// Whole state: a parsed track joins with its notices, refreshes and auto-sync.
ArmResult on_add_telemetry_track(AppState& state, TrackMessage::AddTelemetryTrack&& m) {
    if (auto parse = handlers::telemetry::tracks::add_track_from_file(state, std::move(m.path)))
        return ArmResult::returns(std::move(*parse));
    return ArmResult::ending();
}

ArmResult on_export_diagnostics_dialog(Document& document, TrackMessage::ExportDiagnosticsDialog&&) {
    return ArmResult::returns(tasks::dialog_task<Message>(
        tasks::export_telemetry_diagnostics_dialog(document.tracks_merged),
        [](std::optional<Path> path) { return Message::Track{TrackMessage::ExportTelemetryDiagnostics{std::move(path)}}; }));
}

ArmResult on_set_export_as_csv(EditorViewState& editor, TrackMessage::SetExportAsCsv&& m) {
    editor.telemetry_export_as_csv = m.as_csv;
    return ArmResult::ending();
}

}  // namespace

// Whole state: each row of the family takes its own part of it.
ArmResult on_animation_tracks(AppState& state, Message::AnimationTracks&& m) {
    auto& family = m.message;
#define CV_DISPATCH_FAMILY AnimationTrackMessage
#define CV_DISPATCH_TABLE "app/message/animation_track_message.inc"
#include "app/dispatch/family_rows.inc"
}

// Whole state: each row of the family takes its own part of it.
ArmResult on_track(AppState& state, Message::Track&& m) {
    auto& family = m.message;
#define CV_DISPATCH_FAMILY TrackMessage
#define CV_DISPATCH_TABLE "app/message/track_message.inc"
#include "app/dispatch/family_rows.inc"
}

}  // namespace corvanta::app::dispatch
