#pragma once
// Auto-sync runs: the matching of clips against the ride runs on a worker with a copy of what it
// reads, one run at a time; its answer is applied on the UI thread only while what it read is
// still what the editor holds.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "app/message/payload_types.h"
#include "app/message/shared_rig.h"
#include "app/steps/project_state.h"
#include "telemetry/track.h"
#include "telemetry/track_id.h"

namespace corvanta::app {

// Who asked: an import (every unsynced clip), the clip menu (one clip, synced or not), or a clip
// lined up by hand in the sync-to-map modal (the rest may follow by the camera's clock).
enum class AutoSyncAsk : std::uint8_t { Import, OneClip, AfterManualSync };

struct AutoSyncRequest {
    AutoSyncAsk ask = AutoSyncAsk::Import;
    ClipId clip = 0;      // OneClip: the clip; AfterManualSync: the clip lined up
    double landmark = 0;  // AfterManualSync: the landmark's time in that clip
    // The notice count when asked: a warning the asking import gave after it outweighs how the
    // clips synced.
    std::uint64_t notices_before = 0;
};

// One clip as the matching reads it.
struct AutoSyncClipInputs {
    ClipId id = 0;
    std::optional<project_io::ClipMetadata> metadata;
    std::optional<double> sync_time;
    bool already_synced = false;  // has a ride time and is not the clip asked about
    bool reframe = false;
    std::optional<telemetry::TelemetryTrack> own_gps;  // the clip's embedded GPS
    bool has_rig = false;                              // a 360 recording was read for its file
    SharedRecording360 rig;
};

// Everything one run reads, copied on the UI thread (the tracks share their points).
struct AutoSyncInputs {
    TelemetryTrackId track_id;
    telemetry::TelemetryTrack track;  // the active ride
    std::optional<ClipId> only_clip;
    std::vector<AutoSyncClipInputs> clips;  // every clip, in timeline order
};

struct AutoSyncRuns {
    std::deque<AutoSyncRequest> waiting;  // asked, not started yet
    struct Running {
        std::uint64_t id = 0;
        AutoSyncRequest request;
        std::shared_ptr<const AutoSyncInputs> inputs;  // shared with the worker, read-only
    };
    std::optional<Running> running;
    std::uint64_t next_id = 1;

    [[nodiscard]] bool idle() const { return waiting.empty() && !running; }
};

}  // namespace corvanta::app
