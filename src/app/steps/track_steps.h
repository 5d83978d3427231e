#pragma once
// Per-point and per-clip steps of the telemetry diagnostics export (the entries of a track's gaps
// and of the timeline's clips), and the lap window test of the lap outline.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/json/value.h"
#include "telemetry/point.h"
#include "telemetry/time_math.h"
#include "timeline/clip.h"

namespace corvanta::app::handlers::telemetry::tracks {

// The diagnostics object of a point at its index in the track.
using PointDiagnostics = std::function<json::Value(const corvanta::telemetry::TelemetryPoint&, std::size_t index)>;

// One object per usable gap index (above 0 and below the point count), keys in the order
// "segment_start_index", "before", "after", "timestamp_gap_seconds" (whole milliseconds between
// the two points in seconds; null without both times).
[[nodiscard]] std::vector<json::Value> gap_entries(std::span<const std::size_t> gap_indices,
                                                   std::span<const corvanta::telemetry::TelemetryPoint> points,
                                                   const PointDiagnostics& point_diagnostics);

// "id", "filename", "path" (lossy display text), "timeline_start", "duration" (null when not
// finite).
[[nodiscard]] json::Value clip_diagnostics_entry(const timeline::Clip& clip);

}  // namespace corvanta::app::handlers::telemetry::tracks

namespace corvanta::app::handlers {

// A lap's time window in seconds from the track's start.
struct LapWindow {
    double start = 0.0;
    double end = 0.0;
};

// Whether the point lies in the window (both ends included). A point without a time, or a track
// without a start, is outside; a time before the start counts as 0 s; a window bound that is not
// a number puts every point outside.
[[nodiscard]] bool in_lap_window(std::optional<corvanta::telemetry::UtcTime> track_start, LapWindow window,
                                 const corvanta::telemetry::TelemetryPoint& point);

}  // namespace corvanta::app::handlers
