#include "compositor/renders/graph_renders.h"

#include <cmath>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/metric_readouts.h"
#include "core/numeric.h"

namespace corvanta::compositor::renders {

namespace {

using layout::OverlayElement;
using layout::OverlayType;

const style::OverlayStyles& styles_of(const GraphInputs& in) {
    static const style::OverlayStyles defaults;
    return in.readout.styles ? *in.readout.styles : defaults;
}

// A stored number limited again here: project files may hold anything, NaN included.
float clamped_or(float v, float lo, float hi, float fallback) {
    return std::isnan(v) ? fallback : clamp_to(v, lo, hi);
}

}  // namespace

drawing::elevation::ElevationGraphArgs resolve_elevation_graph(const GraphInputs& in, const OverlayElement& e,
                                                               const drawing::RectF& rect, float opacity,
                                                               const drawing::ElementStyleContext& context) {
    const auto& s = styles_of(in);
    drawing::elevation::ElevationGraphArgs a;
    a.rect = rect;
    a.profile = in.elevation;
    a.progress = in.ride_progress;
    a.sample = athlete_sample(in.readout, e);
    a.opacity = opacity;
    a.style = e.style.elevation_graph_style.value_or(s.elevation_graph_style);
    a.context = &context;
    a.imperial = in.readout.imperial;
    a.dark_background = theme_background(in.readout, e);
    a.scale = clamped_or(e.style.elevation_scale.value_or(s.elevation_scale), 0.25f, 2.0f, 1.0f);
    a.view_range = e.style.elevation_view_range.value_or(s.elevation_view_range);
    a.export_range = in.export_range;
    a.element = &e;
    return a;
}

drawing::elevation::ElevationGraphArgs resolve_grade_profile(const GraphInputs& in, const OverlayElement& e,
                                                             const drawing::RectF& rect, float opacity,
                                                             const drawing::ElementStyleContext& context) {
    auto a = resolve_elevation_graph(in, e, rect, opacity, context);
    a.sample = in.readout.current_sample;
    a.style = style::ElevationGraphStyle::RaceBroadcast;
    a.view_range = style::ElevationViewRange::FullRide;
    a.scale = 1.0f;
    a.dark_background = false;
    return a;
}

drawing::power_graph::PowerGraphArgs resolve_power_graph(const GraphInputs& in, const OverlayElement& e,
                                                         const drawing::RectF& rect, float opacity,
                                                         const drawing::ElementStyleContext& context) {
    const auto& s = styles_of(in);
    drawing::power_graph::PowerGraphArgs a;
    a.rect = rect;
    a.series = in.power;
    a.progress = in.ride_progress;
    a.sample = athlete_sample(in.readout, e);
    a.opacity = opacity;
    a.style = e.style.power_graph_style.value_or(s.power_graph_style);
    a.context = &context;
    a.dark_background = theme_background(in.readout, e);
    a.show_watts = e.style.show_power_graph_watts.value_or(s.show_power_graph_watts);
    a.watts_position = e.style.power_graph_watts_position.value_or(s.power_graph_watts_position);
    a.show_zone = e.style.show_power_graph_zone.value_or(s.show_power_graph_zone);
    // The graph's full scale is the canvas-wide power display maximum, never the element's gauge max.
    a.scale = s.max_power_display;
    return a;
}

drawing::hr_graph::HrGraphArgs resolve_hr_graph(const GraphInputs& in, const OverlayElement& e, const drawing::RectF& rect,
                                                float opacity, const drawing::ElementStyleContext& context) {
    const auto& s = styles_of(in);
    drawing::hr_graph::HrGraphArgs a;
    a.rect = rect;
    a.series = in.heart_rate;
    a.progress = in.ride_progress;
    a.sample = athlete_sample(in.readout, e);
    a.opacity = opacity;
    a.style = e.style.hr_graph_style.value_or(s.hr_graph_style);
    a.context = &context;
    a.dark_background = theme_background(in.readout, e);
    a.show_bpm = e.style.show_hr_graph_bpm.value_or(s.show_hr_graph_bpm);
    a.bpm_position = e.style.hr_graph_bpm_position.value_or(s.hr_graph_bpm_position);
    a.show_zone = e.style.show_hr_graph_zone.value_or(s.show_hr_graph_zone);
    return a;
}

drawing::speed_graph::SpeedGraphArgs resolve_speed_graph(const GraphInputs& in, const OverlayElement& e,
                                                         const drawing::RectF& rect, float opacity,
                                                         const drawing::ElementStyleContext& context) {
    drawing::speed_graph::SpeedGraphArgs a;
    a.rect = rect;
    a.series = in.speed;
    a.progress = in.ride_progress;
    a.sample = athlete_sample(in.readout, e);
    a.opacity = opacity;
    a.context = &context;
    a.imperial = in.readout.imperial;
    a.unit = e.style.speed_unit.value_or(style::SpeedUnit::Auto);
    a.styles = &e.style;
    return a;
}

bool render_graph(drawing::DrawTarget& frame, const GraphInputs& in, const OverlayElement& e, const drawing::RectF& rect,
                  float opacity, const drawing::ElementStyleContext& kind_context) {
    const auto context = element_text_context(kind_context, e);
    switch (e.overlay_type) {
        case OverlayType::ElevationGraph:
            drawing::elevation::draw_elevation_graph(frame, resolve_elevation_graph(in, e, rect, opacity, context));
            return true;
        case OverlayType::GradeProfile:
            drawing::elevation::draw_elevation_graph(frame, resolve_grade_profile(in, e, rect, opacity, context));
            return true;
        case OverlayType::PowerGraph:
            drawing::power_graph::draw_power_graph(frame, resolve_power_graph(in, e, rect, opacity, context));
            return true;
        case OverlayType::HeartRateGraph:
            drawing::hr_graph::draw_hr_graph(frame, resolve_hr_graph(in, e, rect, opacity, context));
            return true;
        case OverlayType::SpeedGraph:
            drawing::speed_graph::draw_speed_graph(frame, resolve_speed_graph(in, e, rect, opacity, context));
            return true;
        default: return false;
    }
}

namespace {

GraphInputs graph_inputs_of(const overlay::OverlayCanvas& c) {
    GraphInputs in;
    in.readout = canvas_readout_inputs(c);
    in.ride_progress = c.ride_progress;
    in.export_range = {c.export_range_fraction.valid, c.export_range_fraction.start, c.export_range_fraction.end};
    in.elevation = c.elevation_series.get();
    in.power = c.power_series.get();
    in.heart_rate = c.heart_rate_series.get();
    in.speed = c.speed_series.get();
    return in;
}

void render(const overlay::ElementRenderArgs& a) {
    const auto kind_context = a.canvas.kind_text_context(a.context, a.element.overlay_type);
    render_graph(a.frame, graph_inputs_of(a.canvas), a.element, a.rect, a.opacity, kind_context);
}

constexpr OverlayType k_kinds[] = {OverlayType::ElevationGraph, OverlayType::GradeProfile, OverlayType::PowerGraph,
                                   OverlayType::HeartRateGraph, OverlayType::SpeedGraph};

}  // namespace

void register_graph_renders() {
    for (const OverlayType kind : k_kinds) overlay::register_element_render(kind, render);
}

}  // namespace corvanta::compositor::renders
