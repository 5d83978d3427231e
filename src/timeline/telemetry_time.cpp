#include "timeline/telemetry_time.h"

#include <cmath>

namespace corvanta::timeline {

double telemetry_time_at(const Timeline& timeline, double t, double timeline_telemetry_offset) noexcept {
    const Clip* clip = clip_at_time(timeline, t);
    if (!clip) return t;
    if (clip->telemetry_sync_time) return *clip->telemetry_sync_time + std::fmax(0.0, t - clip->timeline_start);
    if (const auto g = group_index_of_clip(timeline, clip->id)) {
        const double offset = timeline.groups[*g].telemetry_offset_seconds;
        if (std::fabs(offset) > 0.001) return t - (offset - timeline_telemetry_offset);
    }
    return t;
}

}  // namespace corvanta::timeline
