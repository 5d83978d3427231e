// Per-element style rows: the speedometer look and the switch to the angular side gauge, the
// speed unit, rider board and stat card columns, units and decimals, the followed rider, the
// label switches and the 3D Digital shadow.
#include <algorithm>

#include "app/handlers/style_gauge.h"
#include "app/handlers/style_row_forms.h"
#include "app/handlers/styles.h"
#include "app/message/overlay_option_toggle.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "compositor/widgets/stat_columns.h"

namespace corvanta::app::handlers::ui::styles {

namespace st = compositor::style;
using corvanta::telemetry::RiderBoardColumn;

namespace {

using Columns = std::optional<std::vector<RiderBoardColumn>> st::InstanceStyle::*;

void close_editor(InlineNumberEditor& editor) {
    editor.open = false;
    editor.text.clear();
}

void change_columns(AppState& state, const ElementId& id, std::uint8_t code, bool add, Columns field, std::string_view label) {
    OverlayElement* e = element_mut(state, id);
    if (!e || code >= compositor::drawing::kRiderBoardColumnCount) return;
    const auto column = static_cast<RiderBoardColumn>(code);
    const auto& stored_list = e->style.*field;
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
    if (next == current) return;
    record(state, label);
    element_mut(state, id)->style.*field = std::move(next);
}

// The first element of the kind's own label flag, else the layout-wide one.
bool kind_label_flag(AppState& state, OverlayType kind, std::optional<bool> OverlayElement::*field, bool global) {
    const OverlayElement* first = first_of(state, kind);
    return first && first->*field ? *(first->*field) : global;
}

}  // namespace

// Choice 0 is "Auto" (no value), 1 metric, 2 imperial.
void change_units(AppState& state, const ElementId& id, std::uint8_t choice, OwnValue<st::UnitSystem> field,
                  std::string_view label) {
    OverlayElement* e = element_mut(state, id);
    if (!e || choice > 2) return;
    std::optional<st::UnitSystem> value;
    if (choice > 0) value = choice == 1 ? st::UnitSystem::Metric : st::UnitSystem::Imperial;
    if (e->style.*field == value) return;
    record(state, label);
    element_mut(state, id)->style.*field = value;
}

void change_decimals(AppState& state, const ElementId& id, std::uint8_t count, OwnValue<std::uint8_t> field,
                     std::string_view label) {
    OverlayElement* e = element_mut(state, id);
    if (!e) return;
    const auto capped = std::min<std::uint8_t>(count, 2);
    if (std::min<std::uint8_t>((e->style.*field).value_or(0), 2) == capped) return;
    record(state, label);
    element_mut(state, id)->style.*field = capped;
}

void change_overlay_speed_gauge_style(AppState& state, ElementId id, std::uint8_t choice) {
    OverlayElement* e = element_mut(state, id);
    if (!e) return;
    std::optional<SpeedometerStyle> style;
    if (choice <= static_cast<std::uint8_t>(SpeedometerStyle::FlightCorridor)) style = static_cast<SpeedometerStyle>(choice);
    const bool leaves_gauge =
        (e->overlay_type == OverlayType::SpeedGauge || e->overlay_type == OverlayType::Power) && on_angular_side_gauge(*e);
    if (!leaves_gauge && e->style.speedometer_style == style) return;
    record(state, "Change Style");
    e = element_mut(state, id);
    e->style.speedometer_style = style;
    if (leaves_gauge) e->style_override.reset();
    pop(state, "speed_gauge.style");
    pop(state, "avg_speed.style");
}

void select_angular_side_gauge(AppState& state, ElementId id) {
    OverlayElement* e = element_mut(state, id);
    if (!e || (e->overlay_type != OverlayType::SpeedGauge && e->overlay_type != OverlayType::Power) || on_angular_side_gauge(*e))
        return;
    const OverlayType kind = e->overlay_type;
    record(state, "Change Style");
    e = element_mut(state, id);
    e->style_override = st::StyleOverride{st::AngularSideGaugeLook{}};
    if (!e->style.angular_side_gauge && kind == OverlayType::SpeedGauge) {
        auto first = gauge_kind_default(kind);
        first.reaction_enabled = first.sparks_enabled = first.border_flash_enabled = true;
        first.reaction_intensity = 1.0f;
        e->style.angular_side_gauge = first;
    } else if (!e->style.angular_side_gauge) {
        auto first = gauge_kind_default(kind);
        first.reaction_enabled = false;
        e->style.angular_side_gauge = first;
    }
    pop(state, kind == OverlayType::SpeedGauge ? "speed_gauge.style" : "power.style");
}

void change_speed_unit(AppState& state, ElementId id, SpeedUnit unit) {
    OverlayElement* e = element_mut(state, id);
    if (!e || unit > SpeedUnit::Mach) return;
    std::optional<SpeedUnit> value;
    if (unit != SpeedUnit::Auto) value = unit;
    if (e->style.speed_unit == value) return;
    record(state, "Change Speed Unit");
    element_mut(state, id)->style.speed_unit = value;
    if (state.editor.neon_speed_editor.element == id) close_editor(state.editor.neon_speed_editor);
}

void change_rider_board_metrics(AppState& state, ElementId id, std::uint8_t metric, bool add) {
    change_columns(state, id, metric, add, &st::InstanceStyle::rider_board_columns, "Change Rider Board Metrics");
}

void change_stat_card_metrics(AppState& state, ElementId id, std::uint8_t metric, bool add) {
    change_columns(state, id, metric, add, &st::InstanceStyle::stat_card_columns, "Change Stat Card Metrics");
}

void change_overlay_rider(AppState& state, ElementId id, std::optional<TelemetryTrackId> rider) {
    if (!state.preferences.labs.multi_track_telemetry) return;
    OverlayElement* e = element_mut(state, id);
    if (!e || e->style.telemetry_track_id == rider) return;
    record(state, "Change Overlay Rider");
    element_mut(state, id)->style.telemetry_track_id = rider;
    refresh_overlay_canvas_at(state, state.playhead_time);
}

void toggle_overlay_option(AppState& state, ElementId id, OverlayOptionToggle option) {
    OverlayElement* e = element_mut(state, id);
    const auto label = undo_label(option);
    if (!e || label.empty()) return;
    const auto& styles = state.document.overlay.styles;
    const OverlayType kind = e->overlay_type;
    bool current = false;
    switch (option) {
        case OverlayOptionToggle::Decimal: current = e->style.show_decimal.value_or(styles.speed_show_decimal); break;
        case OverlayOptionToggle::DualUnits: current = e->style.show_dual_units.value_or(styles.speed_show_dual_units); break;
        case OverlayOptionToggle::Background: {
            const auto it = styles.theme_bg_visible.find(kind);
            current = e->style.theme_bg_visible.value_or(it == styles.theme_bg_visible.end() || it->second);
            break;
        }
        case OverlayOptionToggle::BoldLabels:
            current = e->bold_labels ? *e->bold_labels
                                     : kind_label_flag(state, kind, &OverlayElement::bold_labels, styles.overlay_bold_labels);
            break;
        case OverlayOptionToggle::IconLabels:
            current = e->icon_labels ? *e->icon_labels
                                     : kind_label_flag(state, kind, &OverlayElement::icon_labels, styles.overlay_icon_labels);
            break;
        case OverlayOptionToggle::Snap: current = e->snap_disabled; break;
    }
    record(state, label);
    e = element_mut(state, id);
    switch (option) {
        case OverlayOptionToggle::Decimal: e->style.show_decimal = !current; break;
        case OverlayOptionToggle::DualUnits: e->style.show_dual_units = !current; break;
        case OverlayOptionToggle::Background: e->style.theme_bg_visible = !current; break;
        case OverlayOptionToggle::BoldLabels: e->bold_labels = !current; break;
        case OverlayOptionToggle::IconLabels: e->icon_labels = !current; break;
        case OverlayOptionToggle::Snap: e->snap_disabled = !current; break;
    }
}

// `balanced` is what the 3D Digital look reads for no value, so it is the amount stored as none
// and every other picked amount reads back as picked.
}  // namespace corvanta::app::handlers::ui::styles
