#pragma once
// What matching clips against the ride found, carried from the worker back to the UI thread.
#include <optional>
#include <string>
#include <vector>

#include "telemetry/track_id.h"
#include "timeline/clip.h"
#include "timeline/sync_confidence.h"

namespace corvanta::app {

struct AutoSyncPlacement {
    timeline::ClipId clip = 0;
    std::optional<double> sync_time;  // ride time at the clip's first frame; none: no method placed it
    timeline::SyncConfidence confidence = timeline::SyncConfidence::Unsynced;
    bool by_gps = false;  // placed by the clip's own GPS (its speed against the ride's)
    bool operator==(const AutoSyncPlacement&) const = default;
};

struct AutoSyncResult {
    std::vector<AutoSyncPlacement> placements;  // the clips that were matched, in timeline order
    telemetry::TelemetryTrackId track;          // the ride they were matched against
    std::optional<std::string> failure;         // the matching stopped on a fault: nothing to place
    bool operator==(const AutoSyncResult&) const = default;
};

}  // namespace corvanta::app
