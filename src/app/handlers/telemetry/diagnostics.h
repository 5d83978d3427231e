#pragma once
// The telemetry diagnostics document: every track with every sample, the roles of the tracks, the
// clips and the tracks before the last merge, for support and debugging.
#include <cstddef>
#include <vector>

#include "app/state/app_state.h"
#include "core/json/value.h"

namespace corvanta::app::handlers::telemetry::tracks {

[[nodiscard]] json::Value telemetry_point_diagnostics(const corvanta::telemetry::TelemetryPoint& point, std::size_t index);
// The track's gap entries: the samples on both sides of each gap.
[[nodiscard]] std::vector<json::Value> segment_edge_diagnostics(const corvanta::telemetry::TelemetryTrack& track);
// `clips`: the timeline's, where the track's own clip is looked up.
[[nodiscard]] json::Value track_entry_diagnostics(const corvanta::telemetry::TelemetryTrackEntry& entry,
                                                  const std::vector<timeline::Clip>& clips);
[[nodiscard]] json::Value track_manager_diagnostics(const corvanta::telemetry::TrackManager& manager,
                                                    const std::vector<timeline::Clip>& clips);
[[nodiscard]] json::Value telemetry_diagnostics_document(const AppState& state);

}  // namespace corvanta::app::handlers::telemetry::tracks
