#pragma once
// Questions about the project's telemetry tracks that the views and the handlers both ask: the
// primary track, the one an offset nudge moves, and the colour a track is drawn in.
#include <cstddef>

#include "app/state/app_state.h"
#include "ui/geometry.h"

namespace corvanta::app::handlers {

// The effective primary track: the entry named primary, else the first; none without entries.
[[nodiscard]] const corvanta::telemetry::TelemetryTrackEntry* effective_primary_entry(const Document& document);

// The length the rider's progress is counted over, in the preview and the export alike: the
// effective primary track's total distance; none without one.
[[nodiscard]] std::optional<double> ride_length_m(const Document& document);

}  // namespace corvanta::app::handlers

namespace corvanta::app::handlers::telemetry {

// The track whose offset a nudge moves: the selected track, else the primary, else the first;
// none without tracks.
[[nodiscard]] const corvanta::telemetry::TelemetryTrackEntry* offset_nudge_target(const AppState& state);

// The offset a nudge starts from: the target track's, else the project's telemetry offset.
[[nodiscard]] double nudged_offset(const AppState& state);

// The selected video clip when it is synced to the ride by a time of its own: a nudge moves that
// time instead of any track's offset. Null otherwise.
[[nodiscard]] const corvanta::timeline::Clip* nudged_clip(const AppState& state);

}  // namespace corvanta::app::handlers::telemetry

namespace corvanta::app::views {

// The colour drawn for a track: its own, else the palette colour of its position (mod 6).
[[nodiscard]] ui::Color track_display_colour(const telemetry::TelemetryTrackEntry& entry, std::size_t position);

}  // namespace corvanta::app::views
