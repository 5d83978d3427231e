// A track's clock drift against the video: a linear stretch between two markers. The markers are
// kept in telemetry time, the time the track is read at, so they act where the user placed them
// even inside clips that are synced to the ride.
#include <algorithm>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/handlers/undo.h"
#include "app/project_io/handler_calls.h"

namespace corvanta::app::handlers::sync::drift {

namespace {
using Correction = corvanta::telemetry::TelemetryDriftCorrection;

template <class Change>
void edit(AppState& state, const TelemetryTrackId& id, const char* label, Change change) {
    auto find = [&] {
        auto& entries = state.document.track_manager.entries;
        return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    };
    if (find() == state.document.track_manager.entries.end()) return;
    const double here = playback::telemetry::telemetry_time_at(state, state.playhead_time);
    undo::push_undo_snapshot(state, label);
    change(*find(), here);
    refresh_after_drift_change(state);
}

Correction& ensure(corvanta::telemetry::TelemetryTrackEntry& entry, double here) {
    if (!entry.drift_correction) entry.drift_correction = Correction{here, here, 0.0};
    return *entry.drift_correction;
}
}  // namespace

void set_start_drift(AppState& state, TelemetryTrackId id) {
    edit(state, id, "Set Start Drift", [](auto& e, double here) { ensure(e, here).start_timeline_seconds = here; });
}

void set_end_drift(AppState& state, TelemetryTrackId id) {
    edit(state, id, "Set End Drift", [](auto& e, double here) { ensure(e, here).end_timeline_seconds = here; });
}

void adjust_end_drift(AppState& state, TelemetryTrackId id, double amount) {
    edit(state, id, "Adjust End Drift", [amount](auto& e, double here) { ensure(e, here).end_adjustment_seconds += amount; });
}

void reset_drift(AppState& state, TelemetryTrackId id) {
    edit(state, id, "Reset Drift", [](auto& e, double here) { ensure(e, here).end_adjustment_seconds = 0.0; });
}

void remove_drift_correction(AppState& state, TelemetryTrackId id) {
    edit(state, id, "Remove Drift Correction", [](auto& e, double) { e.drift_correction.reset(); });
}

void refresh_after_drift_change(AppState& state) {
    refresh_timeline_rows(state);
    refresh_display_averaging(state);
    refresh_speed_summary(state);
    if (state.document.track_manager.entries.empty()) return;
    refresh_overlay_canvas_at(state, state.playhead_time);
}

}  // namespace corvanta::app::handlers::sync::drift
