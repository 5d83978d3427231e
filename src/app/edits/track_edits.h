#pragma once
// The project's telemetry tracks: each switch, speed source and primary track chosen is an undo
// step, taken before the change, and asks for the readouts and rows drawn from the tracks.
#include <optional>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

void toggle_track(DocumentEdit& edit, TelemetryTrackId id);
// Switches a track on or off as the tracks panel's eye does; the step is taken even for a track
// the project no longer holds.
void set_track_enabled(DocumentEdit& edit, TelemetryTrackId id, bool enabled);
// Nothing happens when the track already gives the speed.
void change_speed_source(DocumentEdit& edit, TelemetryTrackId id);
// A track the project does not hold leaves the primary track as it is.
void set_primary_track(DocumentEdit& edit, TelemetryTrackId id);
// The primary track a take-over replaced comes back (none: the first track is primary).
void undo_set_primary_track(DocumentEdit& edit, std::optional<TelemetryTrackId> id);

}  // namespace corvanta::app::edits
