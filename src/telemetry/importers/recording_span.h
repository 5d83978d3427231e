#pragma once
// How long one recording can be, the rule every reader's track passes before it is imported: a
// file whose times span decades would fill the timeline with one ride and shrink its clips to
// slivers.
#include <chrono>
#include <filesystem>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

// A recording is one activity: no device records one for longer.
inline constexpr std::chrono::hours kLongestRecording{24 * 30};

// A track whose timed points span more than kLongestRecording keeps the stretch of that length
// holding the most of them (the earliest of equals) when it holds more than half, the others
// left out with the import's warning; with no such stretch the file is refused, the message
// naming it and its span. A time running back past a day's rollover counts where its reader put
// it. Any other track comes back as it was.
[[nodiscard]] ImportResult<TelemetryTrack> keep_one_recording(TelemetryTrack track, const std::filesystem::path& path);

}  // namespace corvanta::telemetry
