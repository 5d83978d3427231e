/*
 * Measures the delay between two recorded times and adds it to the clip start only when it is
 * plausible.
 */
#include "telemetry/leading_gap.h"

#include <chrono>

namespace corvanta::telemetry {

double add_leading_gap(const TelemetryTrack& track, double clip_start) {
    if (!track.recording_start || !track.start_time) return clip_start;
    const double gap = std::chrono::duration<double>(*track.start_time - *track.recording_start).count();
    // An unknown duration counts as 0, so no positive gap passes.
    const double duration = track.duration_seconds().value_or(0.0);
    return gap > 0.0 && gap <= duration ? clip_start + gap : clip_start;
}

}  // namespace corvanta::telemetry
