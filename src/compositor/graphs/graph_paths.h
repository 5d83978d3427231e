#pragma once
// The curves and areas of the series graphs. Each shape maps normalised samples (x 0..1 along the
// graph, y 0..1 up from the baseline) into a plot rectangle and returns a new path. Shapes never
// index into empty input: an empty series gives the empty (or degenerate baseline) path.
#include <cstdint>
#include <span>

#include "compositor/drawing/path.h"
#include "compositor/drawing/shapes.h"  // segment_area_path, the column under one segment
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing {

// Area under the profile closed to the baseline at the plot's left and right edges.
[[nodiscard]] Path profile_area_path(std::span<const telemetry::SparkPoint> points, float x, float y, float w, float h);
[[nodiscard]] Path profile_line_path(std::span<const telemetry::SparkPoint> points, float x, float w, float y, float h);

namespace hr_graph {
struct HrSample {
    std::uint8_t bpm = 0;
    float value = 0.0f;
    bool operator==(const HrSample&) const = default;
};
// Smoothed heart rate and normalised height at x, interpolated; beyond the last point the last
// segment continues (bpm kept in 0..255).
[[nodiscard]] HrSample sample_at(const telemetry::HeartRateSparkline& series, float x);
[[nodiscard]] Path line_path(const telemetry::HeartRateSparkline& series, float x, float w, float y, float h);
namespace gradient {
// One depth band (fraction fa down to fb of the way to the baseline) of the slice t0..t1.
[[nodiscard]] Path band_path(const telemetry::HeartRateSparkline& series, float x, float w, float y, float h, float base,
                             float t0, float t1, std::int32_t n, float fa, float fb);
}  // namespace gradient
}  // namespace hr_graph

namespace power_graph {
// Heights come from the watts over the scale (0 counts as 1), never above the plot's top.
[[nodiscard]] Path line_path(std::span<const telemetry::PowerSparkPoint> samples, std::uint16_t scale, float x, float w, float y,
                             float h);
}  // namespace power_graph

namespace speed_graph {
[[nodiscard]] Path line_path(std::span<const telemetry::SparkPoint> points, float x, float w, float base, float h);
}  // namespace speed_graph

namespace elevation {
// One vertical slice u0..u1 of the area under the profile, heights exaggerated by k about pivot p.
[[nodiscard]] Path gradient_fill_path(const telemetry::ElevationSparkline& profile, float x, float w, float y, float h, float u0,
                                      float u1, std::int32_t n, float k, float p);
namespace voxel_luxe {
// The side face between the line and its copy moved by (dx, dy), closed; empty without points.
[[nodiscard]] Path extrusion_path(std::span<const PointF> points, float dx, float dy);
// The moved copy alone, open.
[[nodiscard]] Path back_edge_path(std::span<const PointF> points, float dx, float dy);
}  // namespace voxel_luxe
}  // namespace elevation

}  // namespace corvanta::compositor::drawing
