#pragma once
// A loaded Strava activity as a telemetry track: one point per sample of its time stream.
#include "strava/activity_records.h"
#include "strava/stream_records.h"
#include "telemetry/track.h"

namespace corvanta::strava {

// Samples outside a channel's range (a heart rate of 300, a power of -1) are left absent rather
// than cut to their low bits. Running and walking cadences up to 120 are doubled to steps.
[[nodiscard]] telemetry::TelemetryTrack streams_to_telemetry_track(const ActivityStreams& streams,
                                                                   const ActivityResponse& activity);

}  // namespace corvanta::strava
