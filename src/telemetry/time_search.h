#pragma once
// Time search over a track's points (timestamped points first, ascending).
#include <cstddef>

#include "telemetry/track.h"

namespace corvanta::telemetry::detail {

// First index whose timestamp is not earlier than `target` (with skip_equal: not at or before
// it); an untimed point never counts as earlier. Starts where the time suggests in an evenly
// spaced recording and widens from there; logarithmic in the worst case.
[[nodiscard]] std::size_t first_index_not_before(const TelemetryTrack& track, UtcTime target, bool skip_equal);

}  // namespace corvanta::telemetry::detail
