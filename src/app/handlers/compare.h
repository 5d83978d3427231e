/*
 * Adds, renames, removes and promotes athletes; a rename runs begin, edit, commit over one draft
 * in the editor state.
 */
#pragma once
// Handlers of the multi-athlete comparison panel.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::compare {

Task request_rider_files_dialog(PlaybackSession& playback);
// A file that fails to parse is skipped and counted in the notice; the others still load.
void add_rider_files(AppState& state, std::optional<PathList> paths);
void remove_athlete(AppState& state, TelemetryTrackId track_id);
void begin_rename_athlete(AppState& state, TelemetryTrackId track_id);
void edit_athlete_name(EditorViewState& editor, std::string name);
// Clears id and draft before editing, so a repeated commit changes nothing.
void commit_athlete_rename(AppState& state);
void select_primary_athlete(AppState& state, TelemetryTrackId track_id);

}  // namespace corvanta::app::handlers::compare
