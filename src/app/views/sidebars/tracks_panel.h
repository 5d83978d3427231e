#pragma once
// The telemetry tracks of the project inside the Files tab: one row per track with its details
// on demand, the embedded-telemetry note, and the merge, sort and add actions.
#include <cstddef>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

ui::Element telemetry_tracks_panel(const AppState& state);

// The colour drawn for a track: its own, else the palette colour of its position (mod 6).
[[nodiscard]] ui::Color track_display_colour(const telemetry::TelemetryTrackEntry& entry, std::size_t position);
// Whether a track came out of a video file (embedded telemetry or DJI metadata).
[[nodiscard]] bool from_video(const telemetry::TelemetryTrackEntry& entry);

}  // namespace corvanta::app::views
