#pragma once
// How long one recording can be, a rule of the admission step every track passes: a file whose
// times span decades would fill the timeline with one ride and shrink its clips to slivers.
#include <chrono>
#include <string_view>

#include "core/result.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

// A recording is one activity: no device records one for longer.
inline constexpr std::chrono::hours kLongestRecording{24 * 30};

// A track whose timed points span more than kLongestRecording keeps the stretch of that length
// holding the most of them (the earliest of equals) when it holds more than half, the others
// left out with a warning added to its import warnings; with no such stretch it is refused, the
// message naming it (`name`) and its span. A time running back past a day's rollover counts where
// its reader put it. Any other track comes back as it was.
[[nodiscard]] Result<TelemetryTrack> keep_one_recording(TelemetryTrack track, std::string_view name);

}  // namespace corvanta::telemetry
