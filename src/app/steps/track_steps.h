#pragma once
// Per-point and per-track steps of the telemetry-track handlers: the gap entries and clip entries
// of the diagnostics export, the lap window test and the athlete rows of compared riders.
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

namespace corvanta::app {

struct AthleteRange {
    double start = 0.0;
    double end = 0.0;
    bool operator==(const AthleteRange&) const = default;
};

// One compared rider as the timeline lanes and the compare panel show it.
struct AthleteRow {
    std::optional<telemetry::TelemetryDriftCorrection> drift_correction;
    telemetry::TelemetryTrack track;
    std::string name;
    telemetry::TelemetryTrackId id;
    double duration_seconds = 0.0;
    double offset_seconds = 0.0;
    telemetry::TrackColor color;
    AthleteRange shown_range;
    bool enabled = true;
    bool highlighted = false;
    bool has_gps = false;
    bool has_heart_rate = false;
    bool has_power = false;
    bool has_cadence = false;
};

// The six colours of riders without their own, by position.
[[nodiscard]] telemetry::TrackColor default_athlete_color(std::size_t position);

// One row per entry, in order; `first_position` is the position of the first entry in the whole
// list. The primary track and the active rider are highlighted.
[[nodiscard]] std::vector<AthleteRow> athlete_rows_from_tracks(std::span<const telemetry::TelemetryTrackEntry> entries,
                                                               std::size_t first_position,
                                                               std::optional<telemetry::TelemetryTrackId> primary,
                                                               std::optional<telemetry::TelemetryTrackId> active_rider);

}  // namespace corvanta::app
