#pragma once
// How single readouts count and show their values: clock format, distance and duration modes,
// include-zeros switches, the cumulative scopes, the section window, speed decimals and dual
// units, the average-speed bar and delta, and bold and icon labels. A selected overlay of the
// row's kind takes the change as its own value; otherwise the layout-wide value changes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

// The selected overlay of `kind` flips its own value (none when it matches the layout-wide one),
// else the layout-wide value flips. Returns the new value. An empty `key` animates nothing.
bool toggle_row(DocumentEdit& edit, OverlayType kind, bool compositor::style::OverlayStyles::*global,
                std::optional<bool> compositor::style::InstanceStyle::*own, std::string_view label, std::string_view key);

void set_distance_mode(DocumentEdit& edit, bool on);
void set_duration_mode(DocumentEdit& edit, bool on);
void toggle_avg_speed_bar(DocumentEdit& edit);
// A cumulative readout's scope (the form of the scope rows): choice 0 counts over the whole ride, 1
// over the exported range, others change nothing. The averages are computed again and `key`
// springs to the new scope.
void scope_row(DocumentEdit& edit, OverlayType kind, compositor::style::CumulativeScope compositor::style::OverlayStyles::*global,
               std::optional<compositor::style::CumulativeScope> compositor::style::InstanceStyle::*own, std::uint8_t choice,
               std::string_view label, std::string_view key);
// The average speed's scope; true when it changed (the editor then fits the exported range's
// route span again).
bool change_avg_speed_scope(DocumentEdit& edit, std::uint8_t choice);
// The section window's unit (0..2): the section stats at the playhead are sampled again in it.
void set_section_window(DocumentEdit& edit, std::uint8_t choice);
void toggle_speed_decimal(DocumentEdit& edit);
void toggle_speed_dual_units(DocumentEdit& edit);
// `key` is the kind's animation key for the switch (the editor's kind table names it).
void toggle_bold_labels(DocumentEdit& edit, OverlayType kind, std::optional<std::string> key);
void toggle_icon_labels(DocumentEdit& edit, OverlayType kind, std::optional<std::string> key);

}  // namespace corvanta::app::edits
