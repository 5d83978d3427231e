#pragma once
// Per-clip steps of the 360 recording load and the automatic synchronisation cascade.
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/steps/project_state.h"
#include "core/json/date_time.h"
#include "timeline/clip.h"

namespace corvanta::app::reframe {

// The ids, in order, of clips still on the timeline without a telemetry sync time.
[[nodiscard]] std::vector<timeline::ClipId> unsynced_clip_ids(std::span<const timeline::ClipId> ids,
                                                              std::span<const timeline::Clip> clips);

}  // namespace corvanta::app::reframe

namespace corvanta::app::handlers::sync {

struct CascadeEntry {
    timeline::ClipId id = 0;
    std::optional<std::pair<double, double>> position;  // latitude, longitude
    std::optional<json::DateTime> recording_time;
    std::optional<double> sync_time;
    bool operator==(const CascadeEntry&) const = default;
};

// One entry per clip with what its file told; the sync time is left out for `fresh`, the clip
// to synchronise anew.
[[nodiscard]] std::vector<CascadeEntry> cascade_entries(std::span<const timeline::Clip> clips,
                                                        const std::map<timeline::ClipId, project_io::ClipMetadata>& metadata,
                                                        std::optional<timeline::ClipId> fresh);

}  // namespace corvanta::app::handlers::sync
