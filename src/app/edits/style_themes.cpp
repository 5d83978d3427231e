/*
 * Applies style, theme and averaging choices either to the selected overlay of the matching kind
 * or, when there is none, to the layout-wide styles. The writes follow one order: read the old
 * value, record the undo step, store, then pop or spring the affected keys. An element whose
 * choice equals the layout's value stores none and so keeps following the layout. Whole themes,
 * speed gauge and compass styles skip the selection and go to the layout directly.
 */
#include "app/edits/style_themes.h"

#include "app/edits/element_edits.h"
#include "app/edits/style_gauge.h"
#include "compositor/canvas/settings_edits.h"

namespace corvanta::app::edits {

namespace {

namespace st = compositor::style;

// A layout-wide change: the undo step always, the pop only when the value changed.
template <class T, class Store>
void layout_wide(DocumentEdit& edit, T current, T next, Store store, std::initializer_list<std::string_view> keys) {
    // Recorded before store runs, so the undo step precedes the write. current was passed by
    // value, so the comparison below still sees the old style.
    edit.record("Change Style");
    store();
    if (current != next)
        for (auto key : keys) edit.pop(key);
}

// True when the layout-wide value changed.
template <class T>
bool averaging_row(DocumentEdit& edit, OverlayType kind, T st::OverlayStyles::*global, std::optional<T> st::InstanceStyle::*own,
                   T value, std::string_view label, std::string_view key) {
    const T layout_value = edit.document.overlay.styles.*global;
    T old = layout_value;
    bool layout_changed = false;
    if (OverlayElement* e = selected_of(edit, {kind})) {
        // The old value is what the overlay effectively shows: its own, else the layout's. Picking
        // that same value returns before an undo step is taken.
        old = (e->style.*own).value_or(layout_value);
        if (old == value) return false;
        const ElementId id = e->id;
        edit.record(label);
        // With a layout value A and an own value B, picking A clears the own value instead of
        // storing A.
        element_mut(edit.document, id)->style.*own = value == layout_value ? std::nullopt : std::optional<T>(value);
    } else {
        if (old == value) return false;
        edit.record(label);
        edit.document.overlay.styles.*global = value;
        layout_changed = true;
    }
    // Both branches animate from the old to the new enum number, so the order of the enumerators
    // sets the direction of the movement.
    edit.spring_to(key, static_cast<float>(value), static_cast<float>(old));
    return layout_changed;
}

// A splits element may carry either kind of override: change_splits_style stores a SplitsStyle,
// and change_overlay_style can store a MetricStyle, which is mapped here. Any other override falls
// back to the layout's style.
st::SplitsStyle element_splits_style(const OverlayElement& e, st::SplitsStyle global) {
    if (e.style_override) {
        if (const auto* s = std::get_if<st::SplitsStyle>(&e.style_override->payload)) return *s;
        if (const auto* m = std::get_if<MetricStyle>(&e.style_override->payload))
            return compositor::overlay::metric_as_splits(static_cast<std::uint8_t>(*m));
    }
    return global;
}

}  // namespace

void change_layout_metric_style(DocumentEdit& edit, compositor::overlay::MetricField field, MetricStyle style,
                                std::string_view key) {
    const MetricStyle current = edit.document.overlay.styles.*field;
    layout_wide(edit, current, style, [&] { edit.document.overlay.styles.*field = style; }, {key});
}

void change_speed_gauge_style(DocumentEdit& edit, SpeedometerStyle style) {
    const auto current = edit.document.overlay.styles.speedometer_style;
    // Both keys pop because this change is shown by the speed gauge and the average speed alike.
    layout_wide(edit, current, style, [&] { edit.document.overlay.styles.speedometer_style = style; },
                {"speed_gauge.style", "avg_speed.style"});
}

void change_compass_style(DocumentEdit& edit, CompassStyle style) {
    const auto current = edit.document.overlay.styles.compass_style;
    layout_wide(edit, current, style, [&] { edit.document.overlay.styles.compass_style = style; }, {"compass.style"});
}

void change_overlay_theme(DocumentEdit& edit, OverlayTheme theme) {
    // A full copy, because applying the theme overwrites the styles that are compared afterwards.
    const st::OverlayStyles before = edit.document.overlay.styles;
    edit.record("Change Overlay Theme");
    compositor::overlay::apply_overlay_theme(edit.document.overlay, &edit.document.segment_theme,
                                             static_cast<std::uint8_t>(theme));
    const auto& after = edit.document.overlay.styles;
    // The pops are skipped only if the speedometer already had this theme, sync was already on,
    // and neither the heart rate graph nor the compass style changed. Otherwise every key below
    // pops, including those whose style stayed the same. The undo step is taken in both cases.
    const bool in_place =
        before.speedometer_style == theme && before.sync_metric_styles && before.hr_graph_style == after.hr_graph_style;
    if (in_place && before.compass_style == after.compass_style) return;
    for (std::string_view key : {"global.overlay_theme", "speed_gauge.style", "avg_speed.style", "elevation_graph.style",
                                 "power_graph.style", "heart_rate_graph.style", "route_map.style", "compass.style",
                                 "segment_banner.theme", "segment_progress.theme", "segment_result.theme"})
        edit.pop(key);
}

void change_overlay_style(DocumentEdit& edit, OverlayType kind, MetricStyle style) {
    const auto& styles = edit.document.overlay.styles;
    const auto field = compositor::overlay::metric_field_of(kind);
    // Copied before anything is written, so the clock test at the end compares with the old style.
    // Splits are mapped to a metric style, and a kind without a metric field is compared with
    // Modern.
    const MetricStyle global = kind == OverlayType::Splits ? compositor::overlay::splits_as_metric(styles.splits_style)
                               : field                     ? styles.*(*field)
                                                           : MetricStyle::Modern;
    // A selected clock is never on the gauge, so it pops only when its look changed.
    const std::string_view clock_key = kind == OverlayType::Clock ? "clock.style" : "";
    // Kept ends the edit as well: a selected overlay that already has the style must not pass the
    // change on to the layout.
    if (change_selected_style(edit, kind, style, global, clock_key) != SelectedStyle::NotOfKind) return;
    edit.record("Change Style");
    compositor::overlay::set_metric_style(edit.document.overlay.styles, &edit.document.segment_theme, kind,
                                          static_cast<std::uint8_t>(style));
    if (!clock_key.empty() && global != style) edit.pop(clock_key);
}

void change_splits_style(DocumentEdit& edit, SplitsStyle style) {
    const auto global = edit.document.overlay.styles.splits_style;
    OverlayElement* selected = selected_of(edit, {OverlayType::Splits});
    // Without a selection, the first splits element stands for the current look, and the layout's
    // style is used only if there is no such element.
    const OverlayElement* source = selected ? selected : first_of(edit.document, OverlayType::Splits);
    const SplitsStyle current = source ? element_splits_style(*source, global) : global;
    if (current == style) return;
    edit.record("Change Style");
    // The selection is fetched again after record, so the earlier pointer is not written through.
    // If it no longer resolves, the change goes to the layout.
    if (selected && (selected = selected_of(edit, {OverlayType::Splits}))) {
        if (style == global)
            selected->style_override.reset();
        else
            selected->style_override = st::StyleOverride{style};
    } else {
        edit.document.overlay.styles.splits_style = style;
    }
    edit.pop("splits.style");
}

bool set_power_averaging(DocumentEdit& edit, DisplayAveragingWindow window) {
    // The answer is false both for an unchanged value and for a change stored on a selected power
    // overlay.
    return averaging_row(edit, OverlayType::Power, &st::OverlayStyles::power_display_average_window,
                         &st::InstanceStyle::power_display_average_window, window, "Change Power Averaging", "power.averaging");
}

bool set_power_averaging_scope(DocumentEdit& edit, DisplayAveragingScope scope) {
    return averaging_row(edit, OverlayType::Power, &st::OverlayStyles::power_display_average_scope,
                         &st::InstanceStyle::power_display_average_scope, scope, "Change Power Averaging Scope",
                         "power.averaging_scope");
}

bool set_heart_rate_averaging(DocumentEdit& edit, DisplayAveragingWindow window) {
    // Only a selected heart rate overlay takes this change; with a power overlay selected it goes
    // to the layout.
    return averaging_row(edit, OverlayType::HeartRate, &st::OverlayStyles::heart_rate_display_average_window,
                         &st::InstanceStyle::heart_rate_display_average_window, window, "Change Heart Rate Averaging",
                         "heart_rate.averaging");
}

bool set_heart_rate_averaging_scope(DocumentEdit& edit, DisplayAveragingScope scope) {
    // Scope and window are separate fields with separate keys, so changing one leaves the other as
    // it was.
    return averaging_row(edit, OverlayType::HeartRate, &st::OverlayStyles::heart_rate_display_average_scope,
                         &st::InstanceStyle::heart_rate_display_average_scope, scope, "Change Heart Rate Averaging Scope",
                         "heart_rate.averaging_scope");
}

}  // namespace corvanta::app::edits
