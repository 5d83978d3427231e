// How single readouts count and show their values: clock format, distance and duration modes,
// include-zeros switches, the cumulative scopes, the section window, speed decimals and dual
// units, the average-speed bar and delta, and bold and icon labels. A selected overlay of the
// row's kind takes the change as its own value; otherwise the layout-wide value changes.
#include "app/handlers/refresh.h"
#include "app/handlers/style_edit.h"
#include "app/handlers/style_row_forms.h"
#include "app/handlers/styles.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "compositor/canvas/settings_edits.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

namespace st = compositor::style;
using st::CumulativeScope;

template <class T>
using Own = std::optional<T> st::InstanceStyle::*;
template <class T>
using Global = T st::OverlayStyles::*;

// Pattern B: a choice; nothing when it is the value in effect. Returns whether it changed and
// the old value.
template <class T>
std::optional<T> choice_row(AppState& state, OverlayType kind, Global<T> global, Own<T> own, T value, std::string_view label) {
    auto& styles = state.document.overlay.styles;
    const T g = styles.*global;
    if (OverlayElement* e = selected_of(state, {kind})) {
        const T current = (e->style.*own).value_or(g);
        if (current == value) return std::nullopt;
        const ElementId id = e->id;
        record(state, label);
        element_mut(state, id)->style.*own = value == g ? std::nullopt : std::optional<T>(value);
        return current;
    }
    if (g == value) return std::nullopt;
    record(state, label);
    styles.*global = value;
    return g;
}

std::optional<CumulativeScope> scope_of(std::uint8_t v) {
    if (v > 1) return std::nullopt;
    return static_cast<CumulativeScope>(v);
}

void scope_row(AppState& state, OverlayType kind, Global<CumulativeScope> global, Own<CumulativeScope> own, std::uint8_t choice,
               std::string_view label, std::string_view key) {
    const auto value = scope_of(choice);
    if (!value) return;
    const auto old = choice_row(state, kind, global, own, *value, label);
    if (!old) return;
    refresh_all_derived_profiles(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
    state.editor.ui_animations.spring_to(key, static_cast<float>(*value), static_cast<float>(*old));
}

// Label switches animate for these kinds only.
bool has_label_key(OverlayType k) {
    using K = OverlayType;
    switch (k) {
        case K::SpeedGauge:
        case K::AverageSpeed:
        case K::SectionAvgSpeed:
        case K::SectionAvgGrade:
        case K::HeartRate:
        case K::HeartRateZone:
        case K::Power:
        case K::Cadence:
        case K::Temperature:
        case K::Elevation:
        case K::ElevationGain:
        case K::ElevationGainLoss:
        case K::Gradient:
        case K::PowerZones:
        case K::NormalizedPower:
        case K::AveragePower:
        case K::VariabilityIndex:
        case K::Pace:
        case K::AveragePace:
        case K::GradeAdjustedPace:
        case K::FinishProjection:
        case K::PaceVsTarget:
        case K::Kilojoules:
        case K::PowerToWeight:
        case K::TrainingStress:
        case K::WbalGauge:
        case K::Clock:
        case K::DistanceLeft:
        case K::RideDuration: return true;
        default: return false;
    }
}

// Pattern L: the selected overlay's own label flag, else the first of the kind; the layout-wide
// flag never changes.
void label_row(AppState& state, OverlayType kind, std::optional<bool> OverlayElement::*field, bool global, std::string_view label,
               std::string_view property, bool bold) {
    bool current = global;
    if (OverlayElement* e = selected_of(state, {kind})) {
        current = (e->*field).value_or(global);
        const ElementId id = e->id;
        record(state, label);
        element_mut(state, id)->*field = !current == global ? std::nullopt : std::optional<bool>(!current);
    } else {
        const OverlayElement* first = first_of(state, kind);
        current = first && first->*field ? *(first->*field) : global;
        record(state, label);
        if (bold)
            compositor::overlay::toggle_bold_labels(state.document.overlay, kind);
        else
            compositor::overlay::toggle_icon_labels(state.document.overlay, kind);
    }
    if (has_label_key(kind))
        if (auto key = kind_key(kind, property))
            state.editor.ui_animations.ease_to(*key, current ? 0.0f : 1.0f, current ? 1.0f : 0.0f);
}

}  // namespace

// Pattern A: flip the selected overlay's own value (none when it matches the layout-wide one),
// else the layout-wide value. Returns the new value.
bool toggle_row(AppState& state, OverlayType kind, Global<bool> global, Own<bool> own, std::string_view label,
                std::string_view key) {
    auto& styles = state.document.overlay.styles;
    const bool g = styles.*global;
    bool current = g;
    if (OverlayElement* e = selected_of(state, {kind})) {
        current = (e->style.*own).value_or(g);
        const ElementId id = e->id;
        record(state, label);
        element_mut(state, id)->style.*own = !current == g ? std::nullopt : std::optional<bool>(!current);
    } else {
        record(state, label);
        styles.*global = !current;
    }
    if (!key.empty()) state.editor.ui_animations.ease_to(key, current ? 0.0f : 1.0f, current ? 1.0f : 0.0f);
    return !current;
}

void set_distance_mode(AppState& state, bool on) {
    const auto old = choice_row(state, OverlayType::DistanceLeft, &st::OverlayStyles::distance_show_remaining,
                                &st::InstanceStyle::distance_show_remaining, on, "Toggle Distance Mode");
    if (!old) return;
    state.editor.ui_animations.spring_to("distance.mode", on ? 0.0f : 1.0f, *old ? 0.0f : 1.0f);
}

void set_duration_mode(AppState& state, bool on) {
    const auto old = choice_row(state, OverlayType::RideDuration, &st::OverlayStyles::duration_show_remaining,
                                &st::InstanceStyle::duration_show_remaining, on, "Toggle Duration Mode");
    if (!old) return;
    state.editor.ui_animations.spring_to("timer.mode", on ? 1.0f : 0.0f, *old ? 1.0f : 0.0f);
}

void toggle_avg_speed_bar(AppState& state) {
    if (selected_of(state, {OverlayType::SectionAvgSpeed})) return;
    toggle_row(state, OverlayType::AverageSpeed, &st::OverlayStyles::avg_speed_show_bar, &st::InstanceStyle::avg_speed_show_bar,
               "Toggle Avg Speed Bar", "avg_speed.progress_bar");
}

void set_avg_power_scope(AppState& state, std::uint8_t choice) {
    scope_row(state, OverlayType::AveragePower, &st::OverlayStyles::average_power_scope, &st::InstanceStyle::average_power_scope,
              choice, "Set Avg Power Scope", "avg_power.scope");
}

void set_np_scope(AppState& state, std::uint8_t choice) {
    scope_row(state, OverlayType::NormalizedPower, &st::OverlayStyles::normalized_power_scope,
              &st::InstanceStyle::normalized_power_scope, choice, "Set NP Scope", "normalized_power.scope");
}

void set_tss_scope(AppState& state, std::uint8_t choice) {
    scope_row(state, OverlayType::TrainingStress, &st::OverlayStyles::tss_scope, &st::InstanceStyle::tss_scope, choice,
              "Set TSS Scope", "tss.scope");
}

void set_kilojoules_scope(AppState& state, std::uint8_t choice) {
    scope_row(state, OverlayType::Kilojoules, &st::OverlayStyles::kilojoules_scope, &st::InstanceStyle::kilojoules_scope, choice,
              "Set Kilojoules Scope", "kilojoules.scope");
}

void set_vi_scope(AppState& state, std::uint8_t choice) {
    scope_row(state, OverlayType::VariabilityIndex, &st::OverlayStyles::variability_index_scope,
              &st::InstanceStyle::variability_index_scope, choice, "Set VI Scope", "variability_index.scope");
}

void set_avg_speed_scope(AppState& state, std::uint8_t choice) {
    const auto value = scope_of(choice);
    if (!value) return;
    const auto old = choice_row(state, OverlayType::AverageSpeed, &st::OverlayStyles::average_speed_scope,
                                &st::InstanceStyle::average_speed_scope, *value, "Set Avg Speed Scope");
    if (!old) return;
    refresh_export_range(state);  // the route range of the In-Out span
    rebuild_route_map_paths(state);
    state.editor.ui_animations.spring_to("avg_speed.scope", static_cast<float>(*value), static_cast<float>(*old));
}

void set_section_window(AppState& state, std::uint8_t choice) {
    if (choice > 2) return;
    auto& styles = state.document.overlay.styles;
    const auto value = static_cast<st::SectionWindowUnit>(choice);
    const auto old = styles.section_window_unit;
    if (old == value) return;
    record(state, "Set Section Window");
    styles.section_window_unit = value;
    refresh_overlay_canvas_at(state, state.playhead_time);
    state.editor.ui_animations.spring_to("avg_speed.scope", static_cast<float>(choice), static_cast<float>(old));
}

void toggle_speed_decimal(AppState& state) {
    auto& styles = state.document.overlay.styles;
    record(state, "Toggle Speed Decimal");
    styles.speed_show_decimal = !styles.speed_show_decimal;
    const bool on = styles.speed_show_decimal;
    for (std::string_view key : {"speed_gauge.decimal", "avg_speed.decimal"})
        state.editor.ui_animations.ease_to(key, on ? 1.0f : 0.0f, on ? 0.0f : 1.0f);
}

void toggle_speed_dual_units(AppState& state) {
    auto& styles = state.document.overlay.styles;
    record(state, "Toggle Speed Dual Units");
    styles.speed_show_dual_units = !styles.speed_show_dual_units;
    const bool on = styles.speed_show_dual_units;
    state.editor.ui_animations.ease_to("speed_gauge.dual_units", on ? 1.0f : 0.0f, on ? 0.0f : 1.0f);
}

void toggle_bold_labels(AppState& state, OverlayType kind) {
    label_row(state, kind, &OverlayElement::bold_labels, state.document.overlay.styles.overlay_bold_labels, "Toggle Bold Labels",
              "bold_labels", true);
}

void toggle_icon_labels(AppState& state, OverlayType kind) {
    label_row(state, kind, &OverlayElement::icon_labels, state.document.overlay.styles.overlay_icon_labels, "Toggle Icon Labels",
              "icon_labels", false);
}

}  // namespace corvanta::app::handlers::ui::styles
