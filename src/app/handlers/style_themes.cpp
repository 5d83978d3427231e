// The looks of the overlay families: layout-wide styles, the selected overlay's own style, the
// overlay themes that set many families at once, and the power and heart-rate display averaging.
#include "app/handlers/document_views.h"
#include "app/handlers/style_gauge.h"
#include "app/handlers/style_row_forms.h"
#include "app/handlers/styles.h"
#include "app/state/editor_view_state.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/canvas/style_tables.h"

namespace corvanta::app::handlers::ui::styles {

namespace st = compositor::style;
using compositor::overlay::MetricField;

namespace {

// A layout-wide change: the snapshot always, the pop only when the value changed.
template <class T, class Store>
void layout_wide(AppState& state, T current, T next, Store store, std::initializer_list<std::string_view> keys) {
    record(state, "Change Style");
    store();
    if (current != next)
        for (auto key : keys) pop(state, key);
}

template <class T>
void graph_row(AppState& state, OverlayType kind, T st::OverlayStyles::*global, std::optional<T> st::InstanceStyle::*own, T style,
               std::string_view key) {
    const T layout_value = state.document.overlay.styles.*global;
    if (OverlayElement* e = selected_of(state, {kind})) {
        if ((e->style.*own).value_or(layout_value) == style) return;
        const ElementId id = e->id;
        record(state, "Change Style");
        element_mut(state, id)->style.*own = style == layout_value ? std::nullopt : std::optional<T>(style);
        pop(state, key);
        return;
    }
    layout_wide(state, layout_value, style, [&] { state.document.overlay.styles.*global = style; }, {key});
}

void recompute_averages(AppState& state) {
    show_overlay_settings(state);  // the canvas averages over the windows just set
    auto& canvas = state.overlay_canvas;
    OverlayElement probe;  // no own window: the layout-wide ones
    probe.overlay_type = OverlayType::Power;
    const auto power = canvas.displayed_power(probe);
    probe.overlay_type = OverlayType::HeartRate;
    canvas.set_averaged_values(power, canvas.displayed_heart_rate(probe));
}

template <class T, class Setter>
void averaging_row(AppState& state, OverlayType kind, T st::OverlayStyles::*global, std::optional<T> st::InstanceStyle::*own,
                   T value, std::string_view label, std::string_view key, Setter set_global) {
    const T layout_value = state.document.overlay.styles.*global;
    T old = layout_value;
    if (OverlayElement* e = selected_of(state, {kind})) {
        old = (e->style.*own).value_or(layout_value);
        if (old == value) return;
        const ElementId id = e->id;
        record(state, label);
        element_mut(state, id)->style.*own = value == layout_value ? std::nullopt : std::optional<T>(value);
    } else {
        if (old == value) return;
        record(state, label);
        set_global(value);
        recompute_averages(state);
    }
    state.editor.ui_animations.spring_to(key, static_cast<float>(value), static_cast<float>(old));
}

st::SplitsStyle element_splits_style(const OverlayElement& e, st::SplitsStyle global) {
    if (e.style_override) {
        if (const auto* s = std::get_if<st::SplitsStyle>(&e.style_override->payload)) return *s;
        if (const auto* m = std::get_if<MetricStyle>(&e.style_override->payload))
            return compositor::overlay::metric_as_splits(static_cast<std::uint8_t>(*m));
    }
    return global;
}

}  // namespace

// One row of the per-kind table: the selected overlay of the kind takes the change, else the
// layout-wide field.
void metric_row(AppState& state, OverlayType kind, MetricField field, MetricStyle style, std::string_view key) {
    auto& styles = state.document.overlay.styles;
    if (apply_element_style(state, kind, style, styles.*field, key)) return;
    const MetricStyle current = styles.*field;
    layout_wide(state, current, style, [&] { state.document.overlay.styles.*field = style; }, {key});
}

void change_speed_gauge_style(AppState& state, SpeedometerStyle style) {
    const auto current = state.document.overlay.styles.speedometer_style;
    layout_wide(state, current, style, [&] { state.document.overlay.styles.speedometer_style = style; },
                {"speed_gauge.style", "avg_speed.style"});
}

void change_compass_style(AppState& state, CompassStyle style) {
    const auto current = state.document.overlay.styles.compass_style;
    layout_wide(state, current, style, [&] { state.document.overlay.styles.compass_style = style; }, {"compass.style"});
}

void change_overlay_theme(AppState& state, OverlayTheme theme) {
    const st::OverlayStyles before = state.document.overlay.styles;
    record(state, "Change Overlay Theme");
    compositor::overlay::apply_overlay_theme(state.document.overlay, &state.document.segment_theme,
                                             static_cast<std::uint8_t>(theme));
    const bool in_place = before.speedometer_style == theme && before.sync_metric_styles &&
                          before.hr_graph_style == state.document.overlay.styles.hr_graph_style;
    if (in_place && before.compass_style == state.document.overlay.styles.compass_style) return;
    for (std::string_view key : {"global.overlay_theme", "speed_gauge.style", "avg_speed.style", "elevation_graph.style",
                                 "power_graph.style", "heart_rate_graph.style", "route_map.style", "compass.style",
                                 "segment_banner.theme", "segment_progress.theme", "segment_result.theme"})
        pop(state, key);
}

void change_overlay_style(AppState& state, OverlayType kind, MetricStyle style) {
    const auto field = compositor::overlay::metric_field_of(kind);
    const MetricStyle global = kind == OverlayType::Splits
                                   ? compositor::overlay::splits_as_metric(state.document.overlay.styles.splits_style)
                               : field ? state.document.overlay.styles.*(*field)
                                       : MetricStyle::Modern;
    bool changed = false;
    if (OverlayElement* e = selected_of(state, {kind})) {
        const bool on_gauge = (kind == OverlayType::SpeedGauge || kind == OverlayType::Power) && on_angular_side_gauge(*e);
        MetricStyle current = global;
        if (e->style_override && e->style_override->kind() == st::StyleOverrideKind::Metric)
            current = std::get<MetricStyle>(e->style_override->payload);
        if (!on_gauge && current == style) return;
        const ElementId id = e->id;
        record(state, "Change Style");
        e = element_mut(state, id);
        if (style == global)
            e->style_override.reset();
        else
            e->style_override = st::StyleOverride{style};
        changed = current != style;
    } else {
        record(state, "Change Style");
        compositor::overlay::set_metric_style(state.document.overlay.styles, &state.document.segment_theme, kind,
                                              static_cast<std::uint8_t>(style));
        changed = global != style;
    }
    if (kind == OverlayType::Clock && changed) pop(state, "clock.style");
}

void change_elevation_gain_loss_style(AppState& state, MetricStyle style) {
    const OverlayType kind =
        selected_of(state, {OverlayType::ElevationGain}) ? OverlayType::ElevationGain : OverlayType::ElevationGainLoss;
    metric_row(state, kind, &st::OverlayStyles::elevation_summary_style, style, "elevation_gain_loss.style");
}

void change_grade_style(AppState& state, MetricStyle style) {
    const OverlayType kind =
        selected_of(state, {OverlayType::SectionAvgGrade}) ? OverlayType::SectionAvgGrade : OverlayType::Gradient;
    metric_row(state, kind, &st::OverlayStyles::gradient_style, style, "grade.style");
}

void change_splits_style(AppState& state, SplitsStyle style) {
    const auto global = state.document.overlay.styles.splits_style;
    OverlayElement* selected = selected_of(state, {OverlayType::Splits});
    const OverlayElement* source = selected ? selected : first_of(state, OverlayType::Splits);
    const SplitsStyle current = source ? element_splits_style(*source, global) : global;
    if (current == style) return;
    record(state, "Change Style");
    if (selected && (selected = selected_of(state, {OverlayType::Splits}))) {
        if (style == global)
            selected->style_override.reset();
        else
            selected->style_override = st::StyleOverride{style};
    } else {
        state.document.overlay.styles.splits_style = style;
    }
    pop(state, "splits.style");
}

void change_elevation_graph_style(AppState& state, ElevationGraphStyle style) {
    graph_row(state, OverlayType::ElevationGraph, &st::OverlayStyles::elevation_graph_style,
              &st::InstanceStyle::elevation_graph_style, style, "elevation_graph.style");
}

void change_power_graph_style(AppState& state, PowerGraphStyle style) {
    graph_row(state, OverlayType::PowerGraph, &st::OverlayStyles::power_graph_style, &st::InstanceStyle::power_graph_style, style,
              "power_graph.style");
}

void change_heart_rate_graph_style(AppState& state, HrGraphStyle style) {
    graph_row(state, OverlayType::HeartRateGraph, &st::OverlayStyles::hr_graph_style, &st::InstanceStyle::hr_graph_style, style,
              "heart_rate_graph.style");
}

void change_power_averaging(AppState& state, DisplayAveragingWindow window) {
    averaging_row(state, OverlayType::Power, &st::OverlayStyles::power_display_average_window,
                  &st::InstanceStyle::power_display_average_window, window, "Change Power Averaging", "power.averaging",
                  [&](DisplayAveragingWindow w) { state.document.overlay.styles.power_display_average_window = w; });
}

void change_power_averaging_scope(AppState& state, DisplayAveragingScope scope) {
    averaging_row(state, OverlayType::Power, &st::OverlayStyles::power_display_average_scope,
                  &st::InstanceStyle::power_display_average_scope, scope, "Change Power Averaging Scope", "power.averaging_scope",
                  [&](DisplayAveragingScope s) { state.document.overlay.styles.power_display_average_scope = s; });
}

void change_heart_rate_averaging(AppState& state, DisplayAveragingWindow window) {
    averaging_row(state, OverlayType::HeartRate, &st::OverlayStyles::heart_rate_display_average_window,
                  &st::InstanceStyle::heart_rate_display_average_window, window, "Change Heart Rate Averaging",
                  "heart_rate.averaging",
                  [&](DisplayAveragingWindow w) { state.document.overlay.styles.heart_rate_display_average_window = w; });
}

void change_heart_rate_averaging_scope(AppState& state, DisplayAveragingScope scope) {
    averaging_row(state, OverlayType::HeartRate, &st::OverlayStyles::heart_rate_display_average_scope,
                  &st::InstanceStyle::heart_rate_display_average_scope, scope, "Change Heart Rate Averaging Scope",
                  "heart_rate.averaging_scope",
                  [&](DisplayAveragingScope s) { state.document.overlay.styles.heart_rate_display_average_scope = s; });
}

}  // namespace corvanta::app::handlers::ui::styles
