/*
 * Builds a table of draw functions for the export renderer, each a small lambda that unpacks a
 * resolved readout into the arguments of the matching widget routine. The lambdas capture nothing,
 * so the table carries no state from one frame to the next. They only change the form of the data:
 * what a readout shows is settled before it arrives here. The lap rows' sizing is a plain function
 * taken as it is.
 */
#include "compositor/renders/export_routines.h"

#include "compositor/widgets/average_metric.h"
#include "compositor/widgets/clock.h"
#include "compositor/widgets/lap_times.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"

namespace corvanta::compositor::renders {

std::shared_ptr<const ReadoutRoutines> export_readout_routines() {
    auto r = std::make_shared<ReadoutRoutines>();
    r->draw_metric = [](drawing::DrawTarget& frame, const drawing::RectF& rect, const MetricReadout& m) {
        drawing::draw_metric(frame, rect, m.kind, m.label, m.value, m.unit, m.colour, m.opacity, m.fraction, m.style, m.text,
                             m.theme_background, m.bold_labels, m.icon_labels, m.controls, m.pair);
    };
    r->draw_speedometer = [](drawing::DrawTarget& frame, const drawing::RectF& rect, const SpeedometerReadout& s) {
        // A view copies no text, so it must not be kept beyond the readout it came from.
        std::optional<std::string_view> secondary;
        if (s.secondary) secondary = *s.secondary;
        drawing::speedometer::draw_speedometer(frame, rect, s.value, s.unit, s.fraction, s.opacity, s.style, s.text,
                                               s.theme_background, secondary, s.bold_labels, s.icon_labels);
    };
    r->draw_average_metric = [](drawing::DrawTarget& frame, const drawing::RectF& rect, const AverageMetricReadout& a) {
        const drawing::AverageMetricReading reading{a.kind, a.label, a.name, a.has_value, a.value, a.unit, a.fraction, a.delta};
        drawing::AverageMetricOptions o;
        o.dark_background = a.theme_background;
        o.decimal = a.show_decimal;
        o.progress_bar = a.show_bar;
        o.show_delta = a.show_delta;
        o.bold_labels = a.bold_labels;
        o.icon_labels = a.icon_labels;
        // An average carries a speedometer style, while the widget draws in metric styles, so the
        // style is mapped on the way.
        drawing::draw_average_metric(frame, rect, reading, a.opacity, drawing::metric_style_for_speedometer(a.style), a.text, o,
                                     a.controls);
    };
    r->draw_clock = [](drawing::DrawTarget& frame, const drawing::RectF& rect, const ClockReadout& c) {
        drawing::draw_clock(frame, rect, c.time, c.opacity, c.style, c.use_24h, c.text, c.theme_background, c.bold_labels,
                            c.icon_labels, c.controls);
    };
    r->lap_rows_size = drawing::lap_times::natural_size;
    return r;
}

}  // namespace corvanta::compositor::renders
