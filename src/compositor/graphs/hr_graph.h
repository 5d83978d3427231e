#pragma once
// The heart-rate graph element and the five heart-rate zones the graph and the zone widgets share.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/heart_rate_zone_table.h"
#include "telemetry/point.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::hr_graph {

struct HrGraphArgs {
    RectF rect;
    const telemetry::HeartRateSparkline* series = nullptr;
    float progress = 0.0f;
    const telemetry::TelemetryPoint* sample = nullptr;
    float opacity = 1.0f;
    style::HrGraphStyle style = style::HrGraphStyle::Modern;
    const ElementStyleContext* context = nullptr;
    bool dark_background = true;
    bool show_bpm = true;
    style::HrGraphBpmPosition bpm_position = style::HrGraphBpmPosition::OnMarker;
    bool show_zone = true;
};

void draw_hr_graph(DrawTarget& frame, const HrGraphArgs& args);
// No cyan column at progress 1: the playhead column is then index 40, past the last one.
void draw_hr_graph_segmented_led(DrawTarget& frame, const HrGraphArgs& args);
void draw_hr_graph_cyberpunk(DrawTarget& frame, const HrGraphArgs& args);
namespace modern {
void draw_modern(DrawTarget& frame, const HrGraphArgs& args);
}
namespace gradient {
void draw_gradient_fill(DrawTarget& frame, const HrGraphArgs& args);
}

}  // namespace corvanta::compositor::drawing::hr_graph
