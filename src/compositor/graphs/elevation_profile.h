#pragma once
// The profile line the elevation looks share, its vertical exaggeration about the playhead, and the
// gradient-fill look's playhead marker.
#include <optional>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "telemetry/point.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::elevation {

// clamp((v - pivot) * scale + pivot, 0, 1); NaN gives 0.
[[nodiscard]] float scaled_height(float v, float pivot, float elevation_scale);

struct PlotArea {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct ProfileSplit {
    float fraction = 0.0f;  // 0 < fraction <= 1
    Rgba played;
};

// Strokes the profile, breaking it at gaps; with a split the played part (up to the fraction) and
// the rest in their own colours: on pixels each is the whole line in its colour, kept from frame to
// frame and shown on its side of the playhead; elsewhere two strokes, with no piece through a gap
// at the playhead.
void profile_path(DrawTarget& frame, const telemetry::ElevationSparkline& profile, const PlotArea& plot, Rgba base,
                  float line_width, float elevation_scale, float pivot, std::optional<ProfileSplit> split);

// Hairline, white disc with an accent core, and the elevation label when the sample has one.
void draw_gradient_fill_marker(DrawTarget& frame, const RectF& rect, const telemetry::ElevationSparkline& profile,
                               const PlotArea& plot, float progress, const std::optional<telemetry::TelemetryPoint>& sample,
                               float opacity, const ElementStyleContext& style, bool imperial, float elevation_scale,
                               float pivot);

}  // namespace corvanta::compositor::drawing::elevation
