/*
 * Wraps one document edit in its before and after steps. Beforehand it hands the edit the
 * document, the selected overlay, the playhead time and a callback for taking undo snapshots;
 * afterwards it starts the edit's animations and runs the refreshes it asked for. Both halves
 * share the lifecycle flag and views held in AppState, and the second must follow the edit's own
 * changes, since the refreshes read the state as it then stands.
 */
#include "app/handlers/document_edit_calls.h"

#include "app/handlers/derived_profiles.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/handlers/undo.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/tile_map_state.h"
#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app::handlers {

// The callback captures `state` by reference, so the state must outlive the returned edit.
edits::DocumentEdit begin_document_edit(AppState& state) {
    return edits::DocumentEdit(state.document, state.editor.selected_overlay, state.playhead_time,
                               [&state](std::string_view label, bool once) {
                                   // With `once`, a run of calls shares one snapshot: the first
                                   // pushes it and returns true, later ones return false while the
                                   // flag stays set. Without `once`, a snapshot is pushed
                                   // regardless of the flag.
                                   if (once && state.lifecycle.continuous_edit_snapshot_taken) return false;
                                   undo::push_undo_snapshot(state, std::string(label));
                                   if (once) state.lifecycle.continuous_edit_snapshot_taken = true;
                                   return true;
                               });
}

void end_document_edit(AppState& state, const edits::DocumentEdit& edit) {
    using edits::Refresh;
    // Ahead of the early return, so an edit that asks for no refresh still animates.
    edit.play_motions(state.editor.ui_animations);
    if (!edit.asks_any_refresh()) return;
    if (edit.asks(Refresh::RouteMaps)) rebuild_route_map_paths(state);
    if (edit.asks(Refresh::TileMap)) {
        state.overlay_canvas.clear_tile_map();
        // Every view is asked for again; a map still being composed is taken in by the poll first.
        state.tile_map.last_request.clear();
        state.tile_map.requests_pending = !state.tile_map.pending.empty();
    }
    if (edit.asks(Refresh::DerivedProfiles)) {
        refresh_all_derived_profiles(state);
        // Follows the profile rebuild, so the canvas is refreshed with the new profiles in place.
        refresh_overlay_canvas_at(state, state.playhead_time);
    }
    if (edit.asks(Refresh::PrimaryTrack)) telemetry::tracks::refresh_after_primary_change(state);
    if (edit.asks(Refresh::TelemetryRows)) refresh_timeline_rows(state);
    if (edit.asks(Refresh::Averaging)) {
        refresh_speed_summary(state);
        telemetry::tracks::refresh_averaged_readouts(state);
    }
    if (edit.asks(Refresh::Playhead)) {
        refresh_overlay_canvas_at(state, state.playhead_time);
        state.overlay_canvas.invalidate();  // a name or a colour is no sample: redraw all the same
    }
}

}  // namespace corvanta::app::handlers
