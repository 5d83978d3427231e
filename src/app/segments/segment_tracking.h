#pragma once
// Keeps the segment overlays, the timeline's segment markers and the segment list in step with
// the playhead and the telemetry tracks.
#include <optional>
#include <string>

#include "app/state/app_state.h"

namespace corvanta::app::segment_tracking {

// The markers of the segments in list order: timeline span, marks and flags.
[[nodiscard]] std::vector<SegmentMarker> segment_markers(const AppState& state);
// Gives the timeline widget its markers; after every change of the segment list.
void sync_segments_to_timeline(AppState& state);
// Tells the canvas whether there are segments; drops a segment-element selection when none is left.
void after_segments_changed(AppState& state);

}  // namespace corvanta::app::segment_tracking
