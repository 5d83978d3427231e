#pragma once
// The speed graph element: the ride's speed curve, a dashed average line and the live marker.
#include <span>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/style_records/instance_style.h"
#include "telemetry/point.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::speed_graph {

// The curve's y at x: the first point before the curve, the last past it, the earlier point of
// two closer than 0.0001. Needs at least one point.
[[nodiscard]] float value_at(std::span<const telemetry::SparkPoint> points, float x);

struct SpeedGraphArgs {
    RectF rect;
    const telemetry::SpeedSparkline* series = nullptr;
    float progress = 0.0f;
    const telemetry::TelemetryPoint* sample = nullptr;
    float opacity = 1.0f;
    const ElementStyleContext* context = nullptr;
    bool imperial = false;
    style::SpeedUnit unit = style::SpeedUnit::Auto;
    const style::InstanceStyle* styles = nullptr;  // line and dot colours, line width
};

void draw_speed_graph(DrawTarget& frame, const SpeedGraphArgs& args);

}  // namespace corvanta::compositor::drawing::speed_graph
