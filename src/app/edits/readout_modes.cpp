/*
 * Changes how readouts are shown, either on the selected overlay or in the styles shared by the
 * layout. choice_row sets a given value, while toggle_row and label_row flip a flag; in these
 * three, a selected overlay of the right kind takes the change as its own override. The section
 * window, speed decimal and dual units have no override and change the shared styles directly.
 * After a change the callers start an animation, passing the new state's value first and the old
 * one second.
 */
#include "app/edits/readout_modes.h"

#include "app/edits/element_edits.h"
#include "compositor/canvas/settings_edits.h"

namespace corvanta::app::edits {

namespace {

namespace st = compositor::style;
using st::CumulativeScope;

// Own points to an optional override, where empty means inherit, and Global to the shared value it
// inherits. Passed as a pair, they must name the same setting.
template <class T>
using Own = std::optional<T> st::InstanceStyle::*;
template <class T>
using Global = T st::OverlayStyles::*;

// A choice; nothing when it is the value in effect. Returns the old value when it changed.
template <class T>
std::optional<T> choice_row(DocumentEdit& edit, OverlayType kind, Global<T> global, Own<T> own, T value, std::string_view label) {
    auto& styles = edit.document.overlay.styles;
    const T g = styles.*global;
    if (OverlayElement* e = selected_of(edit, {kind})) {
        const T current = (e->style.*own).value_or(g);
        if (current == value) return std::nullopt;
        // The id is kept so that the element can be fetched again after record, instead of using e
        // past that call.
        const ElementId id = e->id;
        edit.record(label);
        // With a shared value of false and an override of true, choosing false stores no override,
        // so the overlay follows later changes of the shared value.
        element_mut(edit.document, id)->style.*own = value == g ? std::nullopt : std::optional<T>(value);
        return current;
    }
    if (g == value) return std::nullopt;
    edit.record(label);
    styles.*global = value;
    return g;
}

// Only 0 and 1 are cast; a larger number gives nothing, so callers can leave before they record.
std::optional<CumulativeScope> scope_of(std::uint8_t v) {
    if (v > 1) return std::nullopt;
    return static_cast<CumulativeScope>(v);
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

// The selected overlay's own label flag, else the first of the kind; the layout-wide flag never
// changes.
void label_row(DocumentEdit& edit, OverlayType kind, std::optional<bool> OverlayElement::*field, bool global,
               std::string_view label, const std::optional<std::string>& key, bool bold) {
    bool current = global;
    if (OverlayElement* e = selected_of(edit, {kind})) {
        current = (e->*field).value_or(global);
        const ElementId id = e->id;
        edit.record(label);
        // This reads as (!current) == global: when the flipped flag matches the layout-wide one,
        // the override is cleared.
        element_mut(edit.document, id)->*field = !current == global ? std::nullopt : std::optional<bool>(!current);
    } else {
        const OverlayElement* first = first_of(edit.document, kind);
        // Read before the flip because the animation needs the old state. Without an own flag, or
        // without an element of the kind, the layout-wide flag stands in.
        current = first && first->*field ? *(first->*field) : global;
        edit.record(label);
        if (bold)
            compositor::overlay::toggle_bold_labels(edit.document.overlay, kind);
        else
            compositor::overlay::toggle_icon_labels(edit.document.overlay, kind);
    }
    // The flag has changed by now whatever the kind; a kind outside the list, or a missing key,
    // just skips the animation.
    if (has_label_key(kind) && key) edit.ease_to(*key, current ? 0.0f : 1.0f, current ? 1.0f : 0.0f);
}

}  // namespace

// Without a selected overlay of the kind this flips the shared value, so overlays that have no
// override follow it. An empty key skips the animation, and the answer is the new state.
bool toggle_row(DocumentEdit& edit, OverlayType kind, Global<bool> global, Own<bool> own, std::string_view label,
                std::string_view key) {
    auto& styles = edit.document.overlay.styles;
    const bool g = styles.*global;
    bool current = g;
    if (OverlayElement* e = selected_of(edit, {kind})) {
        current = (e->style.*own).value_or(g);
        const ElementId id = e->id;
        edit.record(label);
        element_mut(edit.document, id)->style.*own = !current == g ? std::nullopt : std::optional<bool>(!current);
    } else {
        edit.record(label);
        styles.*global = !current;
    }
    if (!key.empty()) edit.ease_to(key, current ? 0.0f : 1.0f, current ? 1.0f : 0.0f);
    return !current;
}

void set_distance_mode(DocumentEdit& edit, bool on) {
    const auto old = choice_row(edit, OverlayType::DistanceLeft, &st::OverlayStyles::distance_show_remaining,
                                &st::InstanceStyle::distance_show_remaining, on, "Toggle Distance Mode");
    if (!old) return;
    // This key runs the other way from the duration's: turning the mode on springs from 1 to 0
    // here, but from 0 to 1 for "timer.mode". Both arguments need the same inversion.
    edit.spring_to("distance.mode", on ? 0.0f : 1.0f, *old ? 0.0f : 1.0f);
}

void set_duration_mode(DocumentEdit& edit, bool on) {
    const auto old = choice_row(edit, OverlayType::RideDuration, &st::OverlayStyles::duration_show_remaining,
                                &st::InstanceStyle::duration_show_remaining, on, "Toggle Duration Mode");
    if (!old) return;
    edit.spring_to("timer.mode", on ? 1.0f : 0.0f, *old ? 1.0f : 0.0f);
}

void toggle_avg_speed_bar(DocumentEdit& edit) {
    // Without this exit, a selected SectionAvgSpeed would not match AverageSpeed in toggle_row,
    // and the shared bar setting would flip instead.
    if (selected_of(edit, {OverlayType::SectionAvgSpeed})) return;
    toggle_row(edit, OverlayType::AverageSpeed, &st::OverlayStyles::avg_speed_show_bar, &st::InstanceStyle::avg_speed_show_bar,
               "Toggle Avg Speed Bar", "avg_speed.progress_bar");
}

void scope_row(DocumentEdit& edit, OverlayType kind, Global<CumulativeScope> global, Own<CumulativeScope> own,
               std::uint8_t choice, std::string_view label, std::string_view key) {
    const auto value = scope_of(choice);
    if (!value) return;
    const auto old = choice_row(edit, kind, global, own, *value, label);
    if (!old) return;
    // Reached only after a real change, so choosing the scope already in effect causes neither a
    // refresh nor a spring.
    edit.refresh(Refresh::DerivedProfiles);
    edit.spring_to(key, static_cast<float>(*value), static_cast<float>(*old));
}

bool change_avg_speed_scope(DocumentEdit& edit, std::uint8_t choice) {
    const auto value = scope_of(choice);
    if (!value) return false;
    const auto old = choice_row(edit, OverlayType::AverageSpeed, &st::OverlayStyles::average_speed_scope,
                                &st::InstanceStyle::average_speed_scope, *value, "Set Avg Speed Scope");
    if (!old) return false;
    edit.refresh(Refresh::RouteMaps);
    edit.spring_to("avg_speed.scope", static_cast<float>(*value), static_cast<float>(*old));
    return true;
}

void set_section_window(DocumentEdit& edit, std::uint8_t choice) {
    if (choice > 2) return;
    auto& styles = edit.document.overlay.styles;
    const auto value = static_cast<st::SectionWindowUnit>(choice);
    const auto old = styles.section_window_unit;
    if (old == value) return;
    edit.record("Set Section Window");
    styles.section_window_unit = value;
    // Shares its key with change_avg_speed_scope, but runs from 0 to 2 rather than 0 to 1; going
    // from the first unit to the third springs from 0 to 2.
    edit.spring_to("avg_speed.scope", static_cast<float>(choice), static_cast<float>(old));
    edit.refresh(Refresh::Playhead);
}

void toggle_speed_decimal(DocumentEdit& edit) {
    auto& styles = edit.document.overlay.styles;
    edit.record("Toggle Speed Decimal");
    styles.speed_show_decimal = !styles.speed_show_decimal;
    // Read after the flip, so it is the new state and the start value below is its opposite.
    const bool on = styles.speed_show_decimal;
    for (std::string_view key : {"speed_gauge.decimal", "avg_speed.decimal"})
        edit.ease_to(key, on ? 1.0f : 0.0f, on ? 0.0f : 1.0f);
}

void toggle_speed_dual_units(DocumentEdit& edit) {
    auto& styles = edit.document.overlay.styles;
    edit.record("Toggle Speed Dual Units");
    styles.speed_show_dual_units = !styles.speed_show_dual_units;
    const bool on = styles.speed_show_dual_units;
    edit.ease_to("speed_gauge.dual_units", on ? 1.0f : 0.0f, on ? 0.0f : 1.0f);
}

// The last argument must agree with the field: with no matching overlay selected, label_row uses
// it, not the field, to choose which compositor toggle runs.
void toggle_bold_labels(DocumentEdit& edit, OverlayType kind, std::optional<std::string> key) {
    label_row(edit, kind, &OverlayElement::bold_labels, edit.document.overlay.styles.overlay_bold_labels, "Toggle Bold Labels",
              key, true);
}

void toggle_icon_labels(DocumentEdit& edit, OverlayType kind, std::optional<std::string> key) {
    label_row(edit, kind, &OverlayElement::icon_labels, edit.document.overlay.styles.overlay_icon_labels, "Toggle Icon Labels",
              key, false);
}

}  // namespace corvanta::app::edits
