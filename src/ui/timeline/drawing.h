#pragma once
// Routines of the timeline drawing shared between its parts. Canvas pixels, y down.
#include <string>

#include "compositor/drawing/draw_target.h"
#include "ui/timeline/canvas.h"

namespace corvanta::ui::timeline {

using compositor::drawing::DrawTarget;

// Colours used across the timeline's parts.
inline constexpr Rgba k_accent{1, 0.42f, 0.21f, 1};  // playhead, selection, export range
inline constexpr Rgba k_rule{0.2f, 0.2f, 0.22f, 1};  // lines between bands
inline constexpr Rgba k_dim_text{0.45f, 0.45f, 0.48f, 1};
inline constexpr Rgba k_label_text{0.65f, 0.65f, 0.68f, 1};
inline constexpr Rgba k_group_chip{0.09f, 0.09f, 0.10f, 0.9f};
inline constexpr Rgba k_group_name{0.95f, 0.95f, 0.97f, 1};

// A boundary handle of a marked range (the drift correction): drawn only for 0 <= x <= width.
void draw_drift_marker(DrawTarget& f, float x, float top, float bottom, Rgba colour, float canvas_width);
// A label chip beside a boundary, flipped to the left near the right edge.
void draw_drift_label(DrawTarget& f, float x, float y, std::string text, Rgba colour, float canvas_width);

// The drawing steps after the video row, in this order.
void draw_camera_lane(const TimelineCanvas& c, DrawTarget& f, float W);
// With layers, the sparklines are drawn from (and into) those images.
void draw_telemetry_rows(const TimelineCanvas& c, DrawTarget& f, float W, const TimelineInteraction& in, SparklineLayers* layers,
                         float device_scale);
// The whole timeline; ensure_drawn passes the sparkline images, draw() draws everything afresh.
void draw_timeline(const TimelineCanvas& c, DrawTarget& f, compositor::drawing::SizeF size, const TimelineInteraction& in,
                   SparklineLayers* layers, float device_scale);
void draw_sections(const TimelineCanvas& c, DrawTarget& f, float W, const TimelineInteraction& in);

// A trim or In/Out bracket on a row whose top is y.
void draw_edge_bracket(DrawTarget& f, float x, float y, bool end, bool hovered, bool dragged, bool snapped, double time);

}  // namespace corvanta::ui::timeline
