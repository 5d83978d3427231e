#pragma once
// Merging several recordings of one ride into one cleaned track named "Merged ride".
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "telemetry/point.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::track::merge {

struct MergeInput {
    const TelemetryTrack* track = nullptr;  // borrowed, never changed
    double offset_seconds = 0.0;            // the track's timeline offset
};

// Keeps the points whose running position (starting at `first`) is listed in `selection`
// (ascending), in their order; the rest, and everything after the list runs out, is dropped.
// Reuses the input's storage.
template <class Point>
[[nodiscard]] std::vector<Point> keep_selected_points(std::vector<Point> points, std::size_t first,
                                                      std::span<const std::size_t> selection) {
    std::size_t next = 0, out = 0;
    for (std::size_t i = 0; i < points.size() && next < selection.size(); ++i) {
        if (first + i != selection[next]) continue;
        ++next;
        if (out != i) points[out] = std::move(points[i]);
        ++out;
    }
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(out), points.end());
    return points;
}

// Merges the samples of all tracks on their own time stamps.
[[nodiscard]] TelemetryTrack merge_tracks(const std::vector<const TelemetryTrack*>& tracks);

// Merges with each track shifted by (offset_seconds - reference_offset) relative to the earliest
// start among the inputs (among those with a known start, when any). Falls back to merge_tracks when no input has a start time.
[[nodiscard]] TelemetryTrack merge_tracks_with_offsets(const std::vector<MergeInput>& inputs, double reference_offset);

// Indices at which a new segment starts after a GPS dropout (never 0), ascending. `recorded` holds
// each point's timestamp in its own recording.
[[nodiscard]] std::vector<std::size_t> find_segment_starts(const std::vector<TelemetryPoint>& points,
                                                           const std::vector<UtcTime>& recorded);

// Drops settling altitudes after each segment start, position jumps and altitude spikes.
void remove_glitches(std::vector<TelemetryPoint>& points, const std::vector<UtcTime>& recorded,
                     const std::vector<std::size_t>& segment_starts);

// Recomputes distance and home distance segment by segment so no distance crosses a dropout.
void recompute_distances(std::vector<TelemetryPoint>& points, const std::vector<std::size_t>& segment_starts);

}  // namespace corvanta::telemetry::track::merge
