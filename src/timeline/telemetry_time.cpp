/*
 * Turns a timeline time into telemetry time by finding the clip under it, choosing that clip's
 * anchor and applying the anchor's shift.
 */
#include "timeline/telemetry_time.h"

#include <cmath>

namespace corvanta::timeline {

std::optional<TelemetryAnchor> clip_telemetry_anchor(const Timeline& timeline, const Clip& clip,
                                                     double timeline_telemetry_offset) noexcept {
    // A sync time wins over any group offset.
    if (clip.telemetry_sync_time) return TelemetryAnchor{clip.timeline_start, *clip.telemetry_sync_time};
    if (const auto g = group_index_of_clip(timeline, clip.id)) {
        const double offset = timeline.groups[*g].telemetry_offset_seconds;
        // Only the group offset is tested, not the difference. With offset 5, timeline offset 2
        // and a clip starting at 10, the anchor pairs 10 with 7, so t = 12 gives 9.
        if (std::fabs(offset) > 0.001)
            return TelemetryAnchor{clip.timeline_start, clip.timeline_start - (offset - timeline_telemetry_offset)};
    }
    return std::nullopt;
}

double telemetry_time_at(const Timeline& timeline, double t, double timeline_telemetry_offset) noexcept {
    const Clip* clip = clip_at_time(timeline, t);
    if (!clip) return t;
    const auto anchor = clip_telemetry_anchor(timeline, *clip, timeline_telemetry_offset);
    return anchor ? anchor->telemetry_time_at(t) : t;
}

}  // namespace corvanta::timeline
