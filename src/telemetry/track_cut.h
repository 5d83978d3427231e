#pragma once
// A track cut down to some of its points, as a track of its own.
#include <vector>

#include "telemetry/track.h"

namespace corvanta::telemetry {

// Keeps the points whose flag is set (`kept` has one per point), in their order. When the first
// point goes, the distances count from the first point kept; when the first fix goes, the
// distances home from the first fix kept. A gap stays at its segment's first point, or moves to
// the next point kept; the ends, the distance and the motion follow the points kept.
void keep_points(TelemetryTrack& track, const std::vector<bool>& kept);

}  // namespace corvanta::telemetry
