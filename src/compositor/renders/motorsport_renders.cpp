/*
 * Draws the G-force, lean angle, lap, sector and split widgets by two routes. G-force takes its
 * sample straight from the canvas, while the other kinds first gather a MotorsportInputs and then
 * pass through one switch on the element's kind, which a caller without a canvas can use by
 * filling the inputs itself. The inputs borrow pointers to styles, sample, lap state and splits,
 * so those objects must outlive the draw call. The canvas reaches these routines through the
 * registration at the end.
 */
#include "compositor/renders/motorsport_renders.h"

#include <algorithm>
#include <cmath>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/renders/training_inputs.h"
#include "compositor/widgets/lap_timer.h"
#include "compositor/widgets/lap_times.h"
#include "compositor/widgets/lean_angle.h"
#include "compositor/widgets/sector_times.h"
#include "compositor/widgets/splits.h"
#include "telemetry/profiles/profile_time.h"

namespace corvanta::compositor::renders {
namespace {

using layout::OverlayElement;
using layout::OverlayType;
using overlay::ElementRenderArgs;

// The first setting found wins: the element's own, then the entry for its kind, then on. An
// element set to off therefore stays off even if its kind is on. The end test has to stand before
// the dereference.
bool dark_background(const style::OverlayStyles& styles, const OverlayElement& e) {
    if (e.style.theme_bg_visible) return *e.style.theme_bg_visible;
    const auto it = styles.theme_bg_visible.find(e.overlay_type);
    return it == styles.theme_bg_visible.end() || it->second;
}

bool outline_panel(const OverlayElement& e) { return e.style.motorsport_panel_style == style::MotorsportPanelStyle::Outline; }

drawing::ElementStyleContext context_of(const ElementRenderArgs& a) {
    return a.canvas.kind_text_context(a.context, a.element.overlay_type);
}

const telemetry::TelemetryPoint* sample_of(const overlay::OverlayCanvas& c) {
    return c.current_sample ? &*c.current_sample : nullptr;
}

void render_g_force(const ElementRenderArgs& a) {
    drawing::draw_g_force(a.frame, a.rect, g_force_reading(sample_of(a.canvas)), g_force_max_g(a.element), a.opacity,
                          a.element.style.g_force_style.value_or(style::GForceStyle::Modern), context_of(a));
}

void render_lean_angle(const MotorsportInputs& in, drawing::DrawTarget& frame, const OverlayElement& e,
                       const drawing::RectF& rect, float opacity, const drawing::ElementStyleContext& context) {
    // Written as a negation so that a NaN opacity also returns here, before anything is resolved
    // or drawn.
    if (!(opacity > 0.0f)) return;
    // Stays empty when there is no sample or the sample has no motorsport block; the widget is
    // still called and receives the empty value.
    std::optional<double> lean;
    if (in.sample && in.sample->motorsport) lean = in.sample->motorsport->lean_angle;
    // An unset switch counts as on. Hiding the maximum means passing none, so the widget needs no
    // flag for it.
    const std::optional<double> max = e.style.lean_angle_show_max.value_or(true) ? in.max_abs_lean_angle : std::nullopt;
    drawing::lean_angle::draw_lean_angle(frame, rect, lean, max, opacity,
                                         e.style.lean_angle_style.value_or(style::LeanAngleStyle::Modern), context,
                                         dark_background(*in.styles, e));
}

void render_splits(const MotorsportInputs& in, drawing::DrawTarget& frame, const OverlayElement& e, const drawing::RectF& rect,
                   float opacity, const drawing::ElementStyleContext& context) {
    // Without a splits profile the view stays empty, and the widget is still called with it.
    std::optional<drawing::SplitsView> view;
    // Read at the track time the laps use, in the units drawn now.
    if (in.splits) view = recent_splits_at(*in.splits, in.telemetry_time, in.imperial);
    drawing::draw_splits(frame, rect, view, opacity, splits_style_of(e, in.styles->splits_style), context.gradient_accent_color,
                         dark_background(*in.styles, e), context);
}

// The result points into the canvas, so use it within the same draw, before the canvas changes its
// sample, lap state, splits or styles.
MotorsportInputs canvas_inputs(const overlay::OverlayCanvas& c) {
    MotorsportInputs in;
    in.styles = &c.styles;
    in.sample = sample_of(c);
    in.lap_state = c.lap_state ? &*c.lap_state : nullptr;
    in.splits = c.splits.get();
    // The lap clock wins when it is set, which keeps splits and laps at the same instant; the
    // general telemetry time is only the fallback.
    in.telemetry_time = c.lap_time.value_or(c.telemetry_time);
    in.imperial = c.unit_system == 1;
    in.max_abs_lean_angle = c.max_abs_lean_angle;
    return in;
}

void render_on_canvas(const ElementRenderArgs& a) {
    // The result can be dropped: styles is set from the canvas, and the kinds registered with this
    // function each have a case in the switch.
    render_motorsport_element(a.frame, canvas_inputs(a.canvas), a.element, a.rect, a.opacity, context_of(a));
}

}  // namespace

drawing::GForceReading g_force_reading(const telemetry::TelemetryPoint* sample) {
    const auto g = g_reading(sample);
    if (!g) return {};
    return {true, g->lateral, g->longitudinal};
}

drawing::SplitsView recent_splits_at(const telemetry::SplitsProfile& profile, double track_seconds, bool imperial) {
    // The same flag selects the splits and their label, so the rows and the unit text cannot
    // disagree.
    return drawing::recent_splits_view(profile.splits_at(splits_elapsed_at(profile, track_seconds), imperial),
                                       imperial ? "MI" : "KM");
}

// Places the track time on the series' millisecond axis, finds the samples on either side and
// interpolates their elapsed seconds. The series must be sorted by time_ms, because the search is
// binary.
double splits_elapsed_at(const telemetry::SplitsProfile& profile, double track_seconds) {
    const auto& s = profile.series;
    if (s.empty() || !std::isfinite(track_seconds)) return 0.0;
    // The series keeps wall-clock milliseconds; track seconds count from the track's start.
    const auto origin = profile.start_time ? telemetry::profile_time::epoch_ms(*profile.start_time) : s.front().time_ms;
    // With an origin of 10000 ms, a track time of 12.5 s gives 22500 ms.
    const double ms = static_cast<double>(origin) + track_seconds * 1000.0;
    // Finds the first sample strictly later than ms, so a sample exactly at ms becomes the left
    // neighbour and its own elapsed value is returned.
    const auto it =
        std::upper_bound(s.begin(), s.end(), ms, [](double v, const telemetry::SplitsSeriesSample& p) { return v < p.time_ms; });
    // Times outside the series hold the first or last elapsed value instead of extrapolating.
    // These returns also make both neighbours below valid to read.
    if (it == s.begin()) return s.front().elapsed_s;
    if (it == s.end()) return s.back().elapsed_s;
    const auto& a = *(it - 1);
    const auto& b = *it;
    const double span = static_cast<double>(b.time_ms - a.time_ms);
    // Gaps count nothing on this clock: inside one, stay at its start.
    const double f = span > 0 ? std::clamp((ms - a.time_ms) / span, 0.0, 1.0) : 0.0;
    // Between 22000 ms at 12 s and 23000 ms at 13 s, 22500 ms gives f = 0.5 and 12.5 s. Where both
    // samples carry the same elapsed value, the result stays at that value.
    return a.elapsed_s + (b.elapsed_s - a.elapsed_s) * f;
}

bool render_motorsport_element(drawing::DrawTarget& frame, const MotorsportInputs& in, const OverlayElement& e,
                               const drawing::RectF& rect, float opacity, const drawing::ElementStyleContext& context) {
    // The cases below dereference styles without a further check, so this test must come first.
    // Null styles give the same false as a kind that is not handled.
    if (!in.styles) return false;
    // A copy only for the lap kinds, which take the state by optional.
    const auto lap_state = [&] { return in.lap_state ? std::optional<telemetry::LapState>(*in.lap_state) : std::nullopt; };
    // True means the kind was recognised, not that pixels changed: a lean angle at zero opacity
    // also returns true. GForce falls to the default, as it has its own render.
    switch (e.overlay_type) {
        case OverlayType::LeanAngle: render_lean_angle(in, frame, e, rect, opacity, context); return true;
        case OverlayType::Splits: render_splits(in, frame, e, rect, opacity, context); return true;
        case OverlayType::LapTimer:
            drawing::draw_lap_timer(frame, rect, lap_state(), opacity, context, dark_background(*in.styles, e), outline_panel(e));
            return true;
        case OverlayType::LapTimes:
            drawing::lap_times::draw_lap_times(frame, rect, lap_state(), opacity, context, dark_background(*in.styles, e),
                                               lap_rows_limit(e), e.style.lap_times_show_current_row_highlight.value_or(true),
                                               outline_panel(e));
            return true;
        case OverlayType::SectorTimes: {
            drawing::SectorTimesOptions o;
            o.show_panel = dark_background(*in.styles, e);
            o.outline = outline_panel(e);
            o.reference_last = e.style.sector_reference == style::SectorReference::Last;
            o.show_delta = e.style.show_sector_delta.value_or(true);
            o.hold_seconds = sector_hold_seconds(e);
            drawing::draw_sector_times(frame, rect, lap_state(), opacity, context, o);
            return true;
        }
        default: return false;
    }
}

void register_motorsport_renders() {
    // G-force is registered apart from the others because the shared switch has no case for it.
    overlay::register_element_render(OverlayType::GForce, render_g_force);
    for (const auto kind :
         {OverlayType::LeanAngle, OverlayType::LapTimer, OverlayType::LapTimes, OverlayType::SectorTimes, OverlayType::Splits})
        overlay::register_element_render(kind, render_on_canvas);
}

}  // namespace corvanta::compositor::renders
