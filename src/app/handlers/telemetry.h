#pragma once
// Handlers of the telemetry import, the project's telemetry tracks and the sync-offset nudge.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::telemetry::tracks {

Task request_add_track_dialog(PlaybackSession& playback);
// The picked file is parsed on the task pool, which answers with the same message; the parsed
// track is then added here. A task while the parse runs, none once it is applied or refused.
std::optional<Task> add_track_from_file(AppState& state, std::optional<Path> path);
void merge_tracks(AppState& state, bool with_undo);
// The same, answering why the merged ride was refused instead of saying it in the window.
[[nodiscard]] std::optional<std::string> merge_enabled(AppState& state, bool with_undo);
void auto_sort_by_time(AppState& state);
// The telemetry diagnostics document written to the chosen file; the outcome in the notice.
void write_telemetry_diagnostics(AppState& state, std::optional<Path> path);
Task request_export_track_dialog(AppState& state);
void finish_telemetry_export(AppState& state, std::optional<Path> path);
void set_primary_track(AppState& state, TelemetryTrackId track_id);
void undo_set_primary_track(AppState& state, std::optional<TelemetryTrackId> track_id);
void toggle_track_id_in_set(EditorViewState& editor, TelemetryTrackId track_id);
void remove_track(AppState& state, TelemetryTrackId track_id);

}  // namespace corvanta::app::handlers::telemetry::tracks

namespace corvanta::app::handlers::telemetry::load {

Task request_import_dialog(PlaybackSession& playback);

}  // namespace corvanta::app::handlers::telemetry::load

#include "app/handlers/offset_nudge.h"
