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

bool dark_background(const overlay::OverlayCanvas& c, const OverlayElement& e) {
    if (e.style.theme_bg_visible) return *e.style.theme_bg_visible;
    const auto it = c.styles.theme_bg_visible.find(e.overlay_type);
    return it == c.styles.theme_bg_visible.end() || it->second;
}

bool outline_panel(const OverlayElement& e) {
    return e.style.motorsport_panel_style == style::MotorsportPanelStyle::Outline;
}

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

void render_lean_angle(const ElementRenderArgs& a) {
    const auto* sample = sample_of(a.canvas);
    std::optional<double> lean;
    if (sample && sample->motorsport) lean = sample->motorsport->lean_angle;
    const std::optional<double> max =
        a.element.style.lean_angle_show_max.value_or(true) ? a.canvas.max_abs_lean_angle : std::nullopt;
    drawing::lean_angle::draw_lean_angle(a.frame, a.rect, lean, max, a.opacity,
                                         a.element.style.lean_angle_style.value_or(style::LeanAngleStyle::Modern),
                                         context_of(a), dark_background(a.canvas, a.element));
}

void render_lap_timer(const ElementRenderArgs& a) {
    drawing::draw_lap_timer(a.frame, a.rect, a.canvas.lap_state, a.opacity, context_of(a),
                            dark_background(a.canvas, a.element), outline_panel(a.element));
}

void render_lap_times(const ElementRenderArgs& a) {
    const auto& s = a.element.style;
    drawing::lap_times::draw_lap_times(a.frame, a.rect, a.canvas.lap_state, a.opacity, context_of(a),
                                       dark_background(a.canvas, a.element), lap_rows_limit(a.element),
                                       s.lap_times_show_current_row_highlight.value_or(true), outline_panel(a.element));
}

void render_sector_times(const ElementRenderArgs& a) {
    const auto& s = a.element.style;
    drawing::SectorTimesOptions o;
    o.show_panel = dark_background(a.canvas, a.element);
    o.outline = outline_panel(a.element);
    o.reference_last = s.sector_reference == style::SectorReference::Last;
    o.show_delta = s.show_sector_delta.value_or(true);
    o.hold_seconds = sector_hold_seconds(a.element);
    drawing::draw_sector_times(a.frame, a.rect, a.canvas.lap_state, a.opacity, context_of(a), o);
}

void render_splits(const ElementRenderArgs& a) {
    std::optional<drawing::SplitsView> view;
    const bool imperial = a.canvas.unit_system == 1;
    // Read at the track time the laps use, in the units drawn now.
    if (a.canvas.splits)
        view = recent_splits_at(*a.canvas.splits, a.canvas.lap_time.value_or(a.canvas.telemetry_time), imperial);
    const auto context = context_of(a);
    drawing::draw_splits(a.frame, a.rect, view, a.opacity, splits_style_of(a.element, a.canvas.styles.splits_style), context.gradient_accent_color,
                         dark_background(a.canvas, a.element), context);
}

}  // namespace

drawing::GForceReading g_force_reading(const telemetry::TelemetryPoint* sample) {
    const auto g = g_reading(sample);
    if (!g) return {};
    return {true, g->lateral, g->longitudinal};
}

drawing::SplitsView recent_splits_at(const telemetry::SplitsProfile& profile, double track_seconds, bool imperial) {
    return drawing::recent_splits_view(profile.splits_at(splits_elapsed_at(profile, track_seconds), imperial),
                                       imperial ? "MI" : "KM");
}

double splits_elapsed_at(const telemetry::SplitsProfile& profile, double track_seconds) {
    const auto& s = profile.series;
    if (s.empty() || !std::isfinite(track_seconds)) return 0.0;
    // The series keeps wall-clock milliseconds; track seconds count from the track's start.
    const auto origin = profile.start_time ? telemetry::profile_time::epoch_ms(*profile.start_time) : s.front().time_ms;
    const double ms = static_cast<double>(origin) + track_seconds * 1000.0;
    const auto it = std::upper_bound(s.begin(), s.end(), ms,
                                     [](double v, const telemetry::SplitsSeriesSample& p) { return v < p.time_ms; });
    if (it == s.begin()) return s.front().elapsed_s;
    if (it == s.end()) return s.back().elapsed_s;
    const auto& a = *(it - 1);
    const auto& b = *it;
    const double span = static_cast<double>(b.time_ms - a.time_ms);
    // Gaps count nothing on this clock: inside one, stay at its start.
    const double f = span > 0 ? std::clamp((ms - a.time_ms) / span, 0.0, 1.0) : 0.0;
    return a.elapsed_s + (b.elapsed_s - a.elapsed_s) * f;
}

void register_motorsport_renders() {
    overlay::register_element_render(OverlayType::GForce, render_g_force);
    overlay::register_element_render(OverlayType::LeanAngle, render_lean_angle);
    overlay::register_element_render(OverlayType::LapTimer, render_lap_timer);
    overlay::register_element_render(OverlayType::LapTimes, render_lap_times);
    overlay::register_element_render(OverlayType::SectorTimes, render_sector_times);
    overlay::register_element_render(OverlayType::Splits, render_splits);
}

}  // namespace corvanta::compositor::renders
