#pragma once
// Handlers of the sync-to-map modal and the automatic placing of clips on the ride's clock (the
// telemetry drift corrections are edits of the document: app/edits/telemetry_drift.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/message/sync_message.h"
#include "app/state/app_state.h"
#include "app/task.h"
#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::app {
struct AutoSyncInputs;
struct AutoSyncRequest;
}  // namespace corvanta::app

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
Task fetch_sync_map(SyncViewState& view, const std::function<MonoClock::time_point()>& now, double longitude, double latitude,
                    std::uint8_t zoom);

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
// speed of a clip's own GPS against the ride's. Tests replace them. They run on a worker, reading
// only what they are given.
struct AutoSyncMatchers {
    // Ride time at the clip's first frame from the recording's turns; `hint` is the expected time.
    std::function<std::optional<double>(const SharedRecording360& rig, const corvanta::telemetry::TelemetryTrack& ride,
                                        std::optional<double> hint, double window)>
        match_turns;
    std::function<std::optional<video::embedded_gps::cross_correlation::Alignment>(
        const corvanta::telemetry::TelemetryTrack& video, const corvanta::telemetry::TelemetryTrack& ride, double max_lag)>
        align_speed;
};
AutoSyncMatchers& auto_sync_matchers();

// Ride time at the clip's first frame from a speed alignment, which places the start of the
// clip's GPS track on the ride.
[[nodiscard]] double sync_time_from_alignment(const corvanta::telemetry::TelemetryTrack& video, double alignment_offset);

// ---- auto-sync ----
// What a run reads, copied from the state; none without an active track.
[[nodiscard]] std::optional<AutoSyncInputs> take_auto_sync_inputs(const AppState& state, std::optional<ClipId> only_clip);
// The same ride samples (by identity) and the same clips as far as the matching reads them.
[[nodiscard]] bool same_inputs(const AutoSyncInputs& a, const AutoSyncInputs& b);
// Every clip (or only the one asked about, synced or not) gets a ride time by the first method
// that works. Reads nothing but its arguments: runs on a worker.
[[nodiscard]] AutoSyncResult match_clips(const AutoSyncInputs& inputs, const AutoSyncMatchers& matchers);
// The placements on the timeline, the clips moved to their ride times.
AutoSyncCounts apply_auto_sync(AppState& state, const AutoSyncResult& result);

// Queue a run; it starts after the message that asked, one run at a time.
void ask_auto_sync(AutoSyncRuns& auto_sync, AutoSyncRequest request);
// The next waiting run as a task on the worker pool (none while one runs or none waits). The
// update calls this after every message.
[[nodiscard]] Task start_waiting_auto_sync(AppState& state);
// A run's answer: applied when the clips and the ride are still what the run read, else the run
// starts again on what the editor now holds; a run that is not the current one is dropped.
void handle_auto_sync_matched(AppState& state, std::uint64_t run, AutoSyncResult result);

// A ride brought in place of every track (a file's import, a Strava activity): the tracks become
// that one ride, and a clip auto-synced to a track that went loses that sync, so that the next run
// matches it against the new ride instead of counting it as synced; a time set by hand stays.
void replace_rides(Document& document, corvanta::telemetry::TelemetryTrackEntry ride);

// Ask for a run over every unsynced clip, unless off in the settings, without clips, or on a
// drone project; the notices and the undo step come with the answer.
void auto_sync_on_import(AppState& state);
// Ask for a run over one clip (the menu's Auto Sync This Clip).
void auto_sync_clip(AppState& state, ClipId clip);
// Clips with a ride time start at it; the timeline becomes the ride's clock.
void reposition_synced_clips(AppState& state);
void place_playhead_in_clip(AppState& state, ClipId clip, double offset);

}  // namespace corvanta::app::handlers::sync
