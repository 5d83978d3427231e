#pragma once
// The elevation graph element: cut to the export range or a view window around the playhead, then
// drawn in the element's look. One routine for the preview and the export.
#include <optional>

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
};

void draw_modern(DrawTarget& frame, const ElevationLook& look);
void draw_gradient_fill(DrawTarget& frame, const ElevationLook& look);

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
