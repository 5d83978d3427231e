#pragma once
// The elevation graph element: cut to the export range or a view window around the playhead, then
// drawn in the element's look. One routine for the preview and the export.
#include <optional>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/style/style_enums.h"
#include "telemetry/point.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::elevation {

// What every look receives after windowing.
struct ElevationLook {
    RectF rect;
    const telemetry::ElevationSparkline* line = nullptr;  // none: no track loaded
    float playhead = 0.0f;
    const telemetry::TelemetryPoint* sample = nullptr;
    float opacity = 1.0f;
    const ElementStyleContext* context = nullptr;
    bool imperial = false;
    bool dark_background = true;
    float scale = 1.0f;
    // The boxes of what stands above the graph over part of its width: the race-broadcast look
    // keeps its line, marker and grade box a gap under them.
    std::vector<RectF> under;
};

void draw_modern(DrawTarget& frame, const ElevationLook& look);
void draw_gradient_fill(DrawTarget& frame, const ElevationLook& look);
void draw_minimal(DrawTarget& frame, const ElevationLook& look);
void draw_race_broadcast(DrawTarget& frame, const ElevationLook& look);
void draw_cyberpunk(DrawTarget& frame, const ElevationLook& look);
void draw_segmented_led(DrawTarget& frame, const ElevationLook& look);

struct RetroPixelElevationColors {
    Rgba travelled{1.0f, 0.3f, 0.25f, 1.0f};
    Rgba ahead{0.208f, 0.878f, 1.0f, 1.0f};
    Rgba shadow{0.082f, 0.094f, 0.114f, 1.0f};
};
struct VoxelLuxeElevationColors {
    Rgba label{1.0f, 0.18f, 0.16f, 1.0f};
    Rgba number{0.96f, 0.99f, 1.0f, 1.0f};
    Rgba side{0.012f, 0.105f, 0.205f, 1.0f};
    Rgba rim{0.34f, 0.92f, 1.0f, 1.0f};
};
// The look's colours from the element's voxel-luxe controls; defaults without an element.
[[nodiscard]] RetroPixelElevationColors retro_pixel_colors(const layout::OverlayElement* element);
[[nodiscard]] VoxelLuxeElevationColors voxel_luxe_colors(const layout::OverlayElement* element);
void draw_retro_pixel(DrawTarget& frame, const ElevationLook& look, const RetroPixelElevationColors& colours);
void draw_voxel_luxe(DrawTarget& frame, const ElevationLook& look, const VoxelLuxeElevationColors& colours);

// A cyberpunk colour of the context's palette at t; the fixed `for_default` for the default
// palette (and for ids that name no palette).
[[nodiscard]] Rgba cyberpunk_colour(const ElementStyleContext& context, float t, Rgba for_default);

// The race-broadcast colour of a grade in percent (opaque).
[[nodiscard]] Rgba grade_colour(float grade);

struct ExportRangeSpan {
    bool valid = false;
    float start = 0.0f;
    float end = 0.0f;
};

struct ElevationGraphArgs {
    RectF rect;
    const telemetry::ElevationSparkline* profile = nullptr;
    float progress = 0.0f;
    const telemetry::TelemetryPoint* sample = nullptr;
    float opacity = 1.0f;
    style::ElevationGraphStyle style = style::ElevationGraphStyle::Modern;
    const ElementStyleContext* context = nullptr;
    bool imperial = false;
    bool dark_background = true;
    float scale = 1.0f;  // already limited to 0.25..2 by the caller
    style::ElevationViewRange view_range = style::ElevationViewRange::FullRide;
    ExportRangeSpan export_range;
    const layout::OverlayElement* element = nullptr;
    std::vector<RectF> under;  // as ElevationLook::under
};

// The stretch shown: the export range when the element trims to it, then the view window.
struct ShownProfile {
    std::optional<telemetry::ElevationSparkline> owned;  // set when windowing made a new line
    const telemetry::ElevationSparkline* line = nullptr;
    float progress = 0.0f;
};
[[nodiscard]] ShownProfile shown_profile(const ElevationGraphArgs& a);

void draw_elevation_graph(DrawTarget& frame, const ElevationGraphArgs& args);

}  // namespace corvanta::compositor::drawing::elevation
