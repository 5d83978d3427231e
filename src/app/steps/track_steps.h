#pragma once
// Per-point and per-track steps of the telemetry-track handlers: the gap entries and clip entries
// of the diagnostics export.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/json/value.h"
#include "telemetry/point.h"
#include "telemetry/track_manager.h"
#include "timeline/clip.h"

namespace corvanta::app::handlers::telemetry::tracks {

using PointDiagnostics = std::function<json::Value(const corvanta::telemetry::TelemetryPoint&)>;

// One object per usable gap index (above 0 and below the point count), keys in the order
// "segment_start_index", "before", "after", "timestamp_gap_seconds" (null without both times).
[[nodiscard]] std::vector<json::Value> gap_entries(std::span<const std::size_t> gap_indices,
                                                   std::span<const corvanta::telemetry::TelemetryPoint> points,
                                                   const PointDiagnostics& point_diagnostics);

// "id", "filename", "path" (lossy display text), "timeline_start", "duration" (null when not
// finite).
[[nodiscard]] json::Value clip_diagnostics_entry(const timeline::Clip& clip);

}  // namespace corvanta::app::handlers::telemetry::tracks
