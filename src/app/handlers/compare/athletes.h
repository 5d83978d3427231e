#pragma once
// The colours of compared riders.
#include <cstddef>

#include "telemetry/track_manager.h"

namespace corvanta::app::handlers::compare {

// Palette entry k mod 8, darkened by 0.12 for every full eight before it (never below half).
[[nodiscard]] telemetry::TrackColor athlete_color(std::size_t index);

// A rider's own recording: from a file or Strava, and not the GPS of a clip on the timeline.
[[nodiscard]] bool is_eligible_athlete(const telemetry::TelemetryTrackEntry& entry);

}  // namespace corvanta::app::handlers::compare
