#pragma once
// The graph, map and compass renders: what each kind reads of the canvas (or of the export's
// inputs) resolved into the arguments of its widget routine. The preview and the export fill one
// GraphInputs and go through the same resolvers, so both targets draw the same picture.
#include <map>
#include <memory>
#include <optional>
#include <span>

#include "compositor/canvas/canvas_records.h"
#include "compositor/graphs/elevation_graph.h"
#include "compositor/graphs/hr_graph.h"
#include "compositor/graphs/power_graph.h"
#include "compositor/graphs/speed_graph.h"
#include "compositor/layout/route_profile.h"
#include "compositor/renders/readout_inputs.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::renders {

struct GraphInputs {
    ReadoutInputs readout;  // styles, units, samples
    float ride_progress = 0.0f;
    drawing::elevation::ExportRangeSpan export_range;
    const telemetry::ElevationSparkline* elevation = nullptr;
    const telemetry::PowerSparkline* power = nullptr;
    const telemetry::HeartRateSparkline* heart_rate = nullptr;
    const telemetry::SpeedSparkline* speed = nullptr;
};

// The elevation graph's arguments; `context` must outlive the result.
[[nodiscard]] drawing::elevation::ElevationGraphArgs resolve_elevation_graph(const GraphInputs& in,
                                                                           const layout::OverlayElement& element,
                                                                           const drawing::RectF& rect, float opacity,
                                                                           const drawing::ElementStyleContext& context);
// The grade profile: the race-broadcast look over the whole ride at scale 1, no dark background,
// with the playhead sample.
[[nodiscard]] drawing::elevation::ElevationGraphArgs resolve_grade_profile(const GraphInputs& in,
                                                                         const layout::OverlayElement& element,
                                                                         const drawing::RectF& rect, float opacity,
                                                                         const drawing::ElementStyleContext& context);

[[nodiscard]] drawing::power_graph::PowerGraphArgs resolve_power_graph(const GraphInputs& in,
                                                                      const layout::OverlayElement& element,
                                                                      const drawing::RectF& rect, float opacity,
                                                                      const drawing::ElementStyleContext& context);
[[nodiscard]] drawing::hr_graph::HrGraphArgs resolve_hr_graph(const GraphInputs& in, const layout::OverlayElement& element,
                                                              const drawing::RectF& rect, float opacity,
                                                              const drawing::ElementStyleContext& context);
[[nodiscard]] drawing::speed_graph::SpeedGraphArgs resolve_speed_graph(const GraphInputs& in,
                                                                      const layout::OverlayElement& element,
                                                                      const drawing::RectF& rect, float opacity,
                                                                      const drawing::ElementStyleContext& context);

// Draws a graph, map or compass kind; false for other kinds. `kind_context` is the canvas context
// with the kind's gradient accent and palette.
bool render_graph(drawing::DrawTarget& frame, const GraphInputs& in, const layout::OverlayElement& element,
                  const drawing::RectF& rect, float opacity, const drawing::ElementStyleContext& kind_context);

// Registers the canvas renders of the graph kinds.
void register_graph_renders();

}  // namespace corvanta::compositor::renders
