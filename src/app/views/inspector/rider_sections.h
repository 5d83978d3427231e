#pragma once
// The rider's numbers that several panels show: Max HR, FTP and the power gauge maximum, each
// as its value row, its "Configure …" link or its inline editor.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// Max HR plus its correction, clamped to 100..230; none while no Max HR is set.
[[nodiscard]] std::optional<std::uint8_t> shown_max_hr(const Document& document);
// "bpm · Strava", "bpm · FIT file", "bpm · Manual" or "bpm".
[[nodiscard]] std::string_view max_hr_unit(const Document& document);
// The Max HR row, its link or its editor, with the hint under it (a column, spacing 4); a detected
// Max HR (from Strava, a FIT file) has an offset stepper between them.
ui::Element max_hr_section(const AppState& state);

// The gauge maximum row or editor and the note that it only scales the dial.
ui::Element power_gauge_scale_section(const AppState& state, std::string_view label = "Gauge Max");

// The FTP section, placed under its caller's own caption: the FTP row, "Configure FTP" with
// `missing_hint`, or the editor; "Sync from Strava" while signed in; the last sync status (green
// once an FTP was set).
ui::Element ftp_section(const AppState& state, std::string_view missing_hint);
[[nodiscard]] ui::Color ftp_status_colour(std::string_view status);

}  // namespace corvanta::app::views::inspector
