#include "app/handlers/telemetry/primary_track.h"

#include "app/handlers/derived_profiles.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::telemetry::tracks {

void install_primary_copies(AppState& state) {
    auto& tc = state.editor.timeline_canvas;
    const auto* entry = effective_primary_entry(state.document);
    edits::copy_primary_track(state.document, entry);
    if (!entry) {
        tc.telemetry_duration.reset();
        tc.set_telemetry_trim(0.0, 0.0);
        tc.clear_cache();
        return;
    }
    load::rebuild_route_profile(state, entry->track);
    tc.telemetry_duration = entry->track.duration_seconds();
    tc.set_telemetry_trim(0.0, tc.telemetry_duration.value_or(0.0));
    tc.clear_cache();
}

void refresh_after_primary_change(AppState& state) {
    install_primary_copies(state);
    refresh_all_derived_profiles(state);
    refresh_timeline_rows(state);
    // The route maps' part under the clips is a part of the primary ride's span.
    refresh_export_range(state);
    // The readouts at the playhead read the rides as they now are, as a seek would.
    refresh_overlay_canvas_at(state, state.playhead_time);
}

void refresh_averaged_readouts(AppState& state) {
    refresh_display_averaging(state);
    state.overlay_canvas.averaged_values = averaged_value_at(
        state.document, state.derived_profiles, playback::telemetry::telemetry_time_at(state.document, state.playhead_time));
}

}  // namespace corvanta::app::handlers::telemetry::tracks
