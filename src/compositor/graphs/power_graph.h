#pragma once
// The power graph element: the ride's power over distance with a marker at the playhead, in the
// element's look; and the power zones the graph colours by.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/power_zone_table.h"
#include "telemetry/point.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::power_graph {

namespace zones {

struct PowerSample {
    std::uint16_t watts = 0;
    float y = 0.0f;
    bool operator==(const PowerSample&) const = default;
};
// The power at x, interpolated; the first point before the line, the last past it. No allocation.
[[nodiscard]] PowerSample sample_at(std::span<const telemetry::PowerSparkPoint> points, float x);

}  // namespace zones

struct PowerGraphArgs {
    RectF rect;
    const telemetry::PowerSparkline* series = nullptr;
    float progress = 0.0f;
    const telemetry::TelemetryPoint* sample = nullptr;
    float opacity = 1.0f;
    style::PowerGraphStyle style = style::PowerGraphStyle::Modern;
    const ElementStyleContext* context = nullptr;
    bool dark_background = true;
    bool show_watts = true;
    style::PowerGraphWattsPosition watts_position = style::PowerGraphWattsPosition::OnMarker;
    bool show_zone = true;
    std::uint16_t scale = 1400;  // watts at the top of the plot
};

void draw_power_graph(DrawTarget& frame, const PowerGraphArgs& args);
void draw_power_graph_modern(DrawTarget& frame, const PowerGraphArgs& args);
void draw_power_graph_gradient(DrawTarget& frame, const PowerGraphArgs& args);
void draw_power_graph_editorial(DrawTarget& frame, const PowerGraphArgs& args);
void draw_segmented_led(DrawTarget& frame, const PowerGraphArgs& args);
// The readout shows the sample's own power while marker, zone and percentage use the series.
void draw_power_graph_cyberpunk(DrawTarget& frame, const PowerGraphArgs& args);

}  // namespace corvanta::compositor::drawing::power_graph
