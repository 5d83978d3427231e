#pragma once
// Handlers of the sync-to-map modal and of the telemetry drift corrections.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::sync::drift {

void set_start_drift(AppState& state, TelemetryTrackId track_id);
void set_end_drift(AppState& state, TelemetryTrackId track_id);
void adjust_end_drift(AppState& state, TelemetryTrackId track_id, double amount);
void reset_drift(AppState& state, TelemetryTrackId track_id);
void remove_drift_correction(AppState& state, TelemetryTrackId track_id);

}  // namespace corvanta::app::handlers::sync::drift

namespace corvanta::app::handlers::sync {

Task handle_sync_message(AppState& state, SyncMessage message);

}  // namespace corvanta::app::handlers::sync
