#pragma once
// Where a track recorded by a camera starts on the timeline: the GPS often gets its first fix a
// few seconds after the recording began, so the track starts that much later than the clip.
#include "telemetry/track.h"

namespace corvanta::telemetry {

// `clip_start` plus the time from the recording start to the first sample, when both are known and
// that time is above 0 and not longer than the track; else `clip_start`.
[[nodiscard]] double add_leading_gap(const TelemetryTrack& track, double clip_start);

}  // namespace corvanta::telemetry
