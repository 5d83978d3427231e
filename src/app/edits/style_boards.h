#pragma once
// Per-element style rows: the speedometer look, the speed unit, rider board and stat card
// columns, units and decimals, the option switches and the followed rider.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/edits/document_edit.h"
#include "app/message/overlay_option_toggle.h"

namespace corvanta::app::edits {

// Choice 0 is "Auto" (no value), 1 metric, 2 imperial; others change nothing.
void change_units(DocumentEdit& edit, const ElementId& id, std::uint8_t choice,
                  std::optional<compositor::style::UnitSystem> compositor::style::InstanceStyle::*field, std::string_view label);
// At most two decimals.
void change_decimals(DocumentEdit& edit, const ElementId& id, std::uint8_t count,
                     std::optional<std::uint8_t> compositor::style::InstanceStyle::*field, std::string_view label);

// The element's own speedometer look (a choice past the last: none); a gauge on the angular side
// gauge leaves it.
void change_overlay_speed_gauge_style(DocumentEdit& edit, ElementId id, std::uint8_t choice);
// A speed gauge or power element takes the angular side gauge look; one without a configuration of
// its own starts from its kind's (a speed gauge with its reactions on).
void select_angular_side_gauge(DocumentEdit& edit, ElementId id);
// The element's speed unit (Auto: none). True when it changed.
bool set_speed_unit(DocumentEdit& edit, const ElementId& id, SpeedUnit unit);
// A rider board's or stat card's columns: `metric` added or taken away; the last one stays.
void change_rider_board_metrics(DocumentEdit& edit, ElementId id, std::uint8_t metric, bool add);
void change_stat_card_metrics(DocumentEdit& edit, ElementId id, std::uint8_t metric, bool add);
// One per-element switch flipped from what the element shows (its own value, else the kind's).
void toggle_overlay_option(DocumentEdit& edit, ElementId id, OverlayOptionToggle option);
// The rider whose telemetry the element shows (none: the primary one). True when it changed.
bool set_overlay_rider(DocumentEdit& edit, const ElementId& id, std::optional<TelemetryTrackId> rider);

}  // namespace corvanta::app::edits
