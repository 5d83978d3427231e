#pragma once
// Mapping of a timeline time to telemetry time through the clip under it.
#include "timeline/timeline.h"

namespace corvanta::timeline {

// For the first clip holding t: its sync time plus the time into the clip; else, when its first
// group has an offset above 1 ms, t - (group offset - timeline_telemetry_offset); else t.
double telemetry_time_at(const Timeline& timeline, double t, double timeline_telemetry_offset) noexcept;

}  // namespace corvanta::timeline
