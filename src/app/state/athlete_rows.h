#pragma once
// The timeline's telemetry rows, one per track of the project, as the lanes and the compare panel
// show the riders.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "telemetry/track_manager.h"
#include "ui/timeline/data.h"

namespace corvanta::app {

// One row per entry, in order; `first_position` is the first entry's place in the whole list (its
// default colour). Rows share `tracks`, an immutable copy, so the widget's pointers stay valid
// whatever the live manager does next. A row is marked when its track is the primary track or the
// active rider.
[[nodiscard]] std::vector<ui::timeline::TelemetryTrackRow> athlete_rows_from_tracks(
    const std::shared_ptr<const telemetry::TrackManager>& tracks, std::size_t first_position,
    std::optional<telemetry::TelemetryTrackId> primary, std::optional<telemetry::TelemetryTrackId> active_rider);

// Marks the rows of the primary track and of the active rider and unmarks the others; true when a
// mark changed.
bool mark_athlete_rows(std::vector<ui::timeline::TelemetryTrackRow>& rows, std::optional<telemetry::TelemetryTrackId> primary,
                       std::optional<telemetry::TelemetryTrackId> active_rider);

}  // namespace corvanta::app
