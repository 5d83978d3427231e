/*
 * Changes the style of one element at a time, found by its id. Each edit first works out whether
 * anything would change and returns without an undo step when the element is gone or the choice is
 * invalid or already in place. Only then does it record the step, look the element up again and
 * write. That second lookup keeps the write from relying on a pointer taken before the record, so
 * new edits here should keep the same order.
 */
#include "app/edits/style_boards.h"

#include <algorithm>

#include "app/edits/element_edits.h"
#include "app/edits/style_gauge.h"
#include "compositor/widgets/stat_columns.h"

namespace corvanta::app::edits {

namespace {

namespace st = compositor::style;
using corvanta::telemetry::RiderBoardColumn;

using Columns = std::optional<std::vector<RiderBoardColumn>> st::InstanceStyle::*;

void change_columns(DocumentEdit& edit, const ElementId& id, std::uint8_t code, bool add, Columns field, std::string_view label) {
    OverlayElement* e = element_mut(edit.document, id);
    // The range check must come before the cast below, so that only known columns reach the list.
    if (!e || code >= compositor::drawing::kRiderBoardColumnCount) return;
    const auto column = static_cast<RiderBoardColumn>(code);
    const auto& stored_list = e->style.*field;
    // An element without a list of its own starts from what the parser makes of an empty one. The
    // reference to the stored list is not used past this point, before the record.
    const auto current = compositor::drawing::parse_stat_columns(stored_list ? *stored_list : std::vector<RiderBoardColumn>{});
    auto next = current;
    const bool holds = std::find(next.begin(), next.end(), column) != next.end();
    if (add) {
        if (!holds) next.push_back(column);
    } else {
        if (holds && next.size() == 1) return;  // the last column stays
        std::erase(next, column);
    }
    next = compositor::drawing::parse_stat_columns(next);
    // Both lists have been through the same parser, so like is compared with like.
    if (next == current) return;
    edit.record(label);
    element_mut(edit.document, id)->style.*field = std::move(next);
}

// The first element of the kind's own label flag, else the layout-wide one.
bool kind_label_flag(Document& document, OverlayType kind, std::optional<bool> OverlayElement::*field, bool global) {
    // Only the first element of the kind is asked; a flag on a later one has no say.
    const OverlayElement* first = first_of(document, kind);
    return first && first->*field ? *(first->*field) : global;
}

}  // namespace

void change_units(DocumentEdit& edit, const ElementId& id, std::uint8_t choice, OwnValue<st::UnitSystem> field,
                  std::string_view label) {
    OverlayElement* e = element_mut(edit.document, id);
    if (!e || choice > 2) return;
    std::optional<st::UnitSystem> value;
    if (choice > 0) value = choice == 1 ? st::UnitSystem::Metric : st::UnitSystem::Imperial;
    // Auto is stored as no value, so choosing it on an element without a unit ends here.
    if (e->style.*field == value) return;
    edit.record(label);
    element_mut(edit.document, id)->style.*field = value;
}

void change_decimals(DocumentEdit& edit, const ElementId& id, std::uint8_t count, OwnValue<std::uint8_t> field,
                     std::string_view label) {
    OverlayElement* e = element_mut(edit.document, id);
    if (!e) return;
    const auto capped = std::min<std::uint8_t>(count, 2);
    // The stored count is capped like the new one and a missing one counts as 0. Asking for 0 on
    // an unset element, or for 7 when 2 is stored, changes nothing.
    if (std::min<std::uint8_t>((e->style.*field).value_or(0), 2) == capped) return;
    edit.record(label);
    element_mut(edit.document, id)->style.*field = capped;
}

void change_overlay_speed_gauge_style(DocumentEdit& edit, ElementId id, std::uint8_t choice) {
    OverlayElement* e = element_mut(edit.document, id);
    if (!e) return;
    std::optional<SpeedometerStyle> style;
    // The cast happens only within the known styles; a larger choice leaves the value empty, which
    // removes the element's own look.
    if (choice <= static_cast<std::uint8_t>(SpeedometerStyle::FlightCorridor)) style = static_cast<SpeedometerStyle>(choice);
    const bool leaves_gauge =
        (e->overlay_type == OverlayType::SpeedGauge || e->overlay_type == OverlayType::Power) && on_angular_side_gauge(*e);
    // On the angular side gauge the stored speedometer style may already equal the choice, yet the
    // element must still leave the gauge, so that case goes on.
    if (!leaves_gauge && e->style.speedometer_style == style) return;
    edit.record("Change Style");
    e = element_mut(edit.document, id);
    e->style.speedometer_style = style;
    // Only the override is dropped. The angular side gauge configuration stays in the style, and
    // select_angular_side_gauge finds it again later.
    if (leaves_gauge) e->style_override.reset();
    edit.pop("speed_gauge.style");
    edit.pop("avg_speed.style");
}

void select_angular_side_gauge(DocumentEdit& edit, ElementId id) {
    OverlayElement* e = element_mut(edit.document, id);
    if (!e || (e->overlay_type != OverlayType::SpeedGauge && e->overlay_type != OverlayType::Power) || on_angular_side_gauge(*e))
        return;
    const OverlayType kind = e->overlay_type;
    edit.record("Change Style");
    e = element_mut(edit.document, id);
    e->style_override = st::StyleOverride{st::AngularSideGaugeLook{}};
    // An existing configuration is kept as it is; only an element without one gets starting
    // values. A speed gauge begins with reactions, sparks and border flash on at full intensity.
    if (!e->style.angular_side_gauge && kind == OverlayType::SpeedGauge) {
        auto first = gauge_kind_default(kind);
        first.reaction_enabled = first.sparks_enabled = first.border_flash_enabled = true;
        first.reaction_intensity = 1.0f;
        e->style.angular_side_gauge = first;
    } else if (!e->style.angular_side_gauge) {
        // A power element starts from its kind's default with only the reaction switched off.
        auto first = gauge_kind_default(kind);
        first.reaction_enabled = false;
        e->style.angular_side_gauge = first;
    }
    edit.pop(kind == OverlayType::SpeedGauge ? "speed_gauge.style" : "power.style");
}

bool set_speed_unit(DocumentEdit& edit, const ElementId& id, SpeedUnit unit) {
    OverlayElement* e = element_mut(edit.document, id);
    // Mach is taken as the highest unit, so a unit added after it would be refused until this
    // check moves.
    if (!e || unit > SpeedUnit::Mach) return false;
    std::optional<SpeedUnit> value;
    if (unit != SpeedUnit::Auto) value = unit;
    if (e->style.speed_unit == value) return false;
    edit.record("Change Speed Unit");
    element_mut(edit.document, id)->style.speed_unit = value;
    return true;
}

void change_rider_board_metrics(DocumentEdit& edit, ElementId id, std::uint8_t metric, bool add) {
    change_columns(edit, id, metric, add, &st::InstanceStyle::rider_board_columns, "Change Rider Board Metrics");
}

void change_stat_card_metrics(DocumentEdit& edit, ElementId id, std::uint8_t metric, bool add) {
    change_columns(edit, id, metric, add, &st::InstanceStyle::stat_card_columns, "Change Stat Card Metrics");
}

bool set_overlay_rider(DocumentEdit& edit, const ElementId& id, std::optional<TelemetryTrackId> rider) {
    OverlayElement* e = element_mut(edit.document, id);
    // False covers both a missing element and an unchanged rider.
    if (!e || e->style.telemetry_track_id == rider) return false;
    edit.record("Change Overlay Rider");
    element_mut(edit.document, id)->style.telemetry_track_id = rider;
    return true;
}

// Works in two passes: the first finds what the element shows now, the second writes the opposite
// after the undo step.
void toggle_overlay_option(edits::DocumentEdit& edit, ElementId id, OverlayOptionToggle option) {
    OverlayElement* e = element_mut(edit.document, id);
    const auto label = undo_label(option);
    // An option without an undo label is not toggled at all.
    if (!e || label.empty()) return;
    const auto& styles = edit.document.overlay.styles;
    const OverlayType kind = e->overlay_type;
    bool current = false;
    switch (option) {
        case OverlayOptionToggle::Decimal: current = e->style.show_decimal.value_or(styles.speed_show_decimal); break;
        case OverlayOptionToggle::DualUnits: current = e->style.show_dual_units.value_or(styles.speed_show_dual_units); break;
        case OverlayOptionToggle::Background: {
            const auto it = styles.theme_bg_visible.find(kind);
            // A kind missing from the map counts as having its background shown, so the first
            // toggle hides it.
            current = e->style.theme_bg_visible.value_or(it == styles.theme_bg_visible.end() || it->second);
            break;
        }
        case OverlayOptionToggle::BoldLabels:
            // If this element has no flag but the first of its kind has bold on, it shows bold,
            // and the toggle writes false here only.
            current = e->bold_labels
                          ? *e->bold_labels
                          : kind_label_flag(edit.document, kind, &OverlayElement::bold_labels, styles.overlay_bold_labels);
            break;
        case OverlayOptionToggle::IconLabels:
            current = e->icon_labels
                          ? *e->icon_labels
                          : kind_label_flag(edit.document, kind, &OverlayElement::icon_labels, styles.overlay_icon_labels);
            break;
        case OverlayOptionToggle::Snap: current = e->snap_disabled; break;
    }
    edit.record(label);
    e = element_mut(edit.document, id);
    // The flipped value is stored on the element even when it equals the layout-wide one, so later
    // layout-wide changes no longer decide what the next toggle starts from.
    switch (option) {
        case OverlayOptionToggle::Decimal: e->style.show_decimal = !current; break;
        case OverlayOptionToggle::DualUnits: e->style.show_dual_units = !current; break;
        case OverlayOptionToggle::Background: e->style.theme_bg_visible = !current; break;
        case OverlayOptionToggle::BoldLabels: e->bold_labels = !current; break;
        case OverlayOptionToggle::IconLabels: e->icon_labels = !current; break;
        case OverlayOptionToggle::Snap: e->snap_disabled = !current; break;
    }
}

}  // namespace corvanta::app::edits
