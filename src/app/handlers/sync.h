#pragma once
// Handlers of the sync-to-map modal, the automatic placing of clips on the ride's clock and the
// telemetry drift corrections.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"
#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::app::handlers::sync::drift {

void set_start_drift(AppState& state, TelemetryTrackId track_id);
void set_end_drift(AppState& state, TelemetryTrackId track_id);
void adjust_end_drift(AppState& state, TelemetryTrackId track_id, double amount);
void reset_drift(AppState& state, TelemetryTrackId track_id);
void remove_drift_correction(AppState& state, TelemetryTrackId track_id);
// Rows, averages and the overlays at the playhead after a track's time changed.
void refresh_after_drift_change(AppState& state);

}  // namespace corvanta::app::handlers::sync::drift

namespace corvanta::app::handlers::sync {

Task handle_sync_message(AppState& state, SyncMessage message);

struct AutoSyncCounts {
    std::uint32_t synced = 0, unsynced = 0, timezone_corrected = 0;
    bool operator==(const AutoSyncCounts&) const = default;
};

// The two matchers that need other subsystems: a 360 recording's turns against the ride, and the
// speed of a clip's own GPS against the ride's. Tests replace them.
struct AutoSyncMatchers {
    // Ride time at the clip's first frame from the recording's turns; `hint` is the expected time.
    std::function<std::optional<double>(const AppState&, const timeline::Clip&, const corvanta::telemetry::TelemetryTrack& ride,
                                        std::optional<double> hint, double window)>
        match_turns;
    std::function<std::optional<video::embedded_gps::cross_correlation::Alignment>(
        const corvanta::telemetry::TelemetryTrack& video, const corvanta::telemetry::TelemetryTrack& ride, double max_lag)>
        align_speed;
};
AutoSyncMatchers& auto_sync_matchers();

// Ride time at the clip's first frame from a speed alignment, which places the start of the
// clip's GPS track on the ride.
[[nodiscard]] double sync_time_from_alignment(const corvanta::telemetry::TelemetryTrack& video,
                                              double alignment_offset);

// Every clip (or only `only_clip`, synced or not) gets a ride time by the first method that works.
AutoSyncCounts auto_sync_cascade(AppState& state, std::optional<ClipId> only_clip);
void auto_sync_on_import(AppState& state);
void auto_sync_clip(AppState& state, ClipId clip);
// Clips with a ride time start at it; the timeline becomes the ride's clock.
void reposition_synced_clips(AppState& state);
void place_playhead_in_clip(AppState& state, ClipId clip, double offset);

}  // namespace corvanta::app::handlers::sync
