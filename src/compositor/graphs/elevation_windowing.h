#pragma once
// The operations every elevation look shares: the line's value at a position, the cut of the line
// to a stretch of the ride with the playhead's place in it, and the reduction to a few dozen
// smoothed points for the blocky looks. The line's `distance_scale` is the metres x = 0..1 spans.
#include <optional>

#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::elevation::windowing {

struct WindowedSparkline {
    telemetry::ElevationSparkline line;
    float playhead = 0.0f;  // 0..1 along the window
};

// y at x; across a recording gap the nearer side, never a value in between.
[[nodiscard]] float sample_at(const telemetry::ElevationSparkline& line, float x);

// The line cut to start..end (fractions of the whole line); none when the cut is the whole line,
// inverted or the line has fewer than two points.
[[nodiscard]] std::optional<WindowedSparkline> window_profile(const telemetry::ElevationSparkline& line, float playhead,
                                                              float start, float end);
[[nodiscard]] std::optional<WindowedSparkline> window_profile_at(const telemetry::ElevationSparkline& line, float playhead,
                                                                 float start, float end, double length_m);

// At most 56 smoothed, evenly spaced points. Each gap moves to the first resampled point at or
// after it.
[[nodiscard]] telemetry::ElevationSparkline downsample_profile(const telemetry::ElevationSparkline& line);

}  // namespace corvanta::compositor::drawing::elevation::windowing
