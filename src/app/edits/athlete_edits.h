#pragma once
// The Compare panel's riders: their colours, which tracks count as riders, and the edits of a
// rider's name and colour (no undo step, as the panel's other rider edits take none).
#include <cstddef>
#include <string>

#include "app/edits/document_edit.h"
#include "telemetry/track_manager.h"

namespace corvanta::app::edits {

// Palette entry k mod 8, darkened by 0.12 for every full eight before it (never below half).
[[nodiscard]] corvanta::telemetry::TrackColor athlete_color(std::size_t index);

// A rider's own recording: from a file or Strava, and not the GPS of a clip on the timeline.
[[nodiscard]] bool is_eligible_athlete(const corvanta::telemetry::TelemetryTrackEntry& entry);

// How many of the project's tracks are riders.
[[nodiscard]] std::size_t athlete_count(const Document& document);
// A rider's recording read from `path` joins the tracks, with a rider of its own and the colour of
// its place among the riders.
void add_athlete(Document& document, corvanta::telemetry::TelemetryTrack track, const Path& path);

// The name trimmed of blanks; a name of blanks only, or a track the project no longer holds,
// changes nothing.
void rename_athlete(DocumentEdit& edit, TelemetryTrackId id, std::string name);
// The colour of the rider's place among the riders.
void reset_athlete_color(DocumentEdit& edit, TelemetryTrackId id);

}  // namespace corvanta::app::edits
