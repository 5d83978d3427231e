#pragma once
// A track's clock drift against the video: a linear stretch between two markers. The markers are
// kept in telemetry time, the time the track is read at, so they act where the user placed them
// even inside clips that are synced to the ride. Each change is an undo step; a track the project
// does not hold changes nothing and takes none.
#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

// The markers stand at the playhead; a track without a correction gets one there first.
void set_start_drift(DocumentEdit& edit, TelemetryTrackId track_id);
void set_end_drift(DocumentEdit& edit, TelemetryTrackId track_id);
void adjust_end_drift(DocumentEdit& edit, TelemetryTrackId track_id, double amount);
// The adjustment goes back to zero; the markers stay.
void reset_drift(DocumentEdit& edit, TelemetryTrackId track_id);
void remove_drift_correction(DocumentEdit& edit, TelemetryTrackId track_id);

}  // namespace corvanta::app::edits
