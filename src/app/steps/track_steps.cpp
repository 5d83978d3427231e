/*
 * Builds the JSON entries of the telemetry diagnostics and decides whether a point falls inside a
 * lap. Gap entries pair each gap's point with the one before it and leave the description of a
 * point to the caller's function. Both gaps and laps measure time through the same millisecond
 * difference, which can be absent.
 */
#include "app/steps/track_steps.h"

#include <cmath>

#include "core/text_helpers.h"
#include "telemetry/time_math.h"

namespace corvanta::app::handlers::telemetry::tracks {

namespace {

// JSON has no form for NaN or infinity.
json::Value number_or_null(double v) { return std::isfinite(v) ? json::Value(v) : json::Value(nullptr); }

}  // namespace

std::vector<json::Value> gap_entries(std::span<const std::size_t> gap_indices,
                                     std::span<const corvanta::telemetry::TelemetryPoint> points,
                                     const PointDiagnostics& point_diagnostics) {
    std::vector<json::Value> entries;
    for (const std::size_t i : gap_indices) {
        // A gap index names the point after the gap, so index 0 has no partner before it.
        if (i == 0 || i >= points.size()) continue;
        const auto& before = points[i - 1];
        const auto& after = points[i];
        json::Value entry = json::Value::object();
        entry.set("segment_start_index", static_cast<std::uint64_t>(i));
        entry.set("before", point_diagnostics(before, i - 1));
        entry.set("after", point_diagnostics(after, i));
        json::Value gap;
        // Times 2500 ms apart give 2.5. The value keeps its initial state when a time is missing
        // or the difference cannot be expressed.
        if (before.timestamp && after.timestamp)
            if (const auto ms = corvanta::telemetry::diff_ms(*before.timestamp, *after.timestamp))
                gap = json::Value(static_cast<double>(*ms) / 1000.0);
        entry.set("timestamp_gap_seconds", std::move(gap));
        entries.push_back(std::move(entry));
    }
    return entries;
}

json::Value clip_diagnostics_entry(const timeline::Clip& clip) {
    json::Value entry = json::Value::object();
    entry.set("id", static_cast<std::uint64_t>(clip.id));
    entry.set("filename", utf8_lossy(clip.filename));
    // Display text only, never opened again: a name that is not UTF-8 is shown with U+FFFD.
    entry.set("path", utf8_lossy(clip.path.native()));
    entry.set("timeline_start", number_or_null(clip.timeline_start));
    entry.set("duration", number_or_null(clip.duration));
    return entry;
}

}  // namespace corvanta::app::handlers::telemetry::tracks

namespace corvanta::app::handlers {

bool in_lap_window(std::optional<corvanta::telemetry::UtcTime> track_start, LapWindow window,
                   const corvanta::telemetry::TelemetryPoint& point) {
    if (!point.timestamp || !track_start) return false;
    // The difference runs from the track's start to the point, so a point recorded earlier gives a
    // negative number.
    const auto ms = corvanta::telemetry::diff_ms(*track_start, *point.timestamp);
    // A difference too large for 64-bit milliseconds lies far outside any lap.
    if (!ms) return false;
    // A point 400 ms before the start counts as 0 s and so belongs to a lap that begins at 0.
    const double t = static_cast<double>(*ms < 0 ? 0 : *ms) / 1000.0;
    return window.start <= t && t <= window.end;
}

}  // namespace corvanta::app::handlers
