#pragma once
// Mapping of a timeline time to telemetry time through the clip under it.
#include <optional>

#include "timeline/telemetry_anchor.h"
#include "timeline/timeline.h"

namespace corvanta::timeline {

// The clock a clip shows: its sync time at its start; else, when its first group has an offset
// above 1 ms, its start minus (group offset - timeline_telemetry_offset); else none (the time
// itself).
std::optional<TelemetryAnchor> clip_telemetry_anchor(const Timeline& timeline, const Clip& clip,
                                                     double timeline_telemetry_offset) noexcept;

// The anchor of the first clip holding t applied to t; t itself off every clip or without one.
double telemetry_time_at(const Timeline& timeline, double t, double timeline_telemetry_offset) noexcept;

}  // namespace corvanta::timeline
