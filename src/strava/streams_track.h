#pragma once
// A loaded Strava activity as a telemetry track: one point per sample of its time stream.
#include "core/result.h"
#include "strava/activity_records.h"
#include "strava/stream_records.h"
#include "telemetry/track.h"

namespace corvanta::strava {

// Samples outside a channel's range (a heart rate of 300, a power of -1) are left absent rather
// than cut to their low bits; a sample that is not sound (a place off the globe) is left out before
// anything is derived from it. Running and walking cadences up to 120 are doubled to steps. The
// track passes the admission step (telemetry/admission.h), named by the activity: what it left
// out is in the track's import warnings, a ride it refuses is its sentence. Without a time stream
// the track is empty.
[[nodiscard]] Result<telemetry::TelemetryTrack> streams_to_telemetry_track(const ActivityStreams& streams,
                                                                           const ActivityResponse& activity);

}  // namespace corvanta::strava
