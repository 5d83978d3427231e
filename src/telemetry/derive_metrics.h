#pragma once
// Completes the channels a reader left absent from positions, times and elevations. A present
// value is never replaced.
#include <span>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry::track {

// Fills distance from home, cumulative distance, speed, heading, vertical speed, grade, the
// drone's forward/lateral speed components and the lateral g of motorsport samples.
void derive_missing_metrics(std::vector<TelemetryPoint>& points);
void derive_missing_metrics(std::span<TelemetryPoint> points);
// The same, where a new segment starts at each of the ascending `segment_starts` (a gap in the
// record): no speed, heading, vertical speed, grade or distance step reaches across one; the
// cumulative distance carries on unchanged.
void derive_missing_metrics(std::span<TelemetryPoint> points, std::span<const std::size_t> segment_starts);

// Fills the absent forward/lateral speed components of a point's drone record from its heading,
// the aircraft and gimbal yaw, and its horizontal speed (else speed_mps).
void fill_drone_components(TelemetryPoint& point);

}  // namespace corvanta::telemetry::track
