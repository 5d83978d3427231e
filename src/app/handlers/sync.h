#pragma once
// Handlers of the sync-to-map modal, the automatic placing of clips on the ride's clock and the
// telemetry drift corrections.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/message/sync_message.h"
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

// ---- sync to map ----
// Only the zoom messages return their debounce timer; a finished map view returns the task that
// composes it.
Task handle_sync_message(AppState& state, SyncMessage message);
// Opens the modal for a clip (needs a telemetry track) and fetches the route's overview.
Task enter_sync_mode(AppState& state, ClipId clip);
// Closes the modal: the playhead goes back, the map images and the modal's tile service go.
void pause_and_complete_sync_tour(AppState& state);
// While the modal's clip plays, the video time follows the playhead through the clip.
void follow_playback(AppState& state);
Task fetch_overview_map(AppState& state);
Task fetch_sync_map(AppState& state, double longitude, double latitude, std::uint8_t zoom);

// The largest zoom, 17 down to 2 (else 1), at which the route's box fits into 425 px of a
// 512-px-tile map; the width is at least 0.001 degrees.
[[nodiscard]] std::uint8_t overview_zoom(double min_lon, double max_lon, double min_lat, double max_lat);
// Fractional Web Mercator tile coordinates at zoom z and back (latitudes held within +-85.0511).
[[nodiscard]] double mercator_x(double longitude, std::uint8_t zoom);
[[nodiscard]] double mercator_y(double latitude, std::uint8_t zoom);
[[nodiscard]] std::pair<double, double> mercator_lon_lat(double x, double y, std::uint8_t zoom);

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
