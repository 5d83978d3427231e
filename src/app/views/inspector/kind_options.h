#pragma once
// The STYLE content of every overlay inspector: the kind's own options, then the label toggles
// and the font section.
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

ui::Element style_options_section(const AppState& state, OverlayType kind);
// That content under its "STYLE" title, as the panels place it, and the 3D Digital or Retro
// Pixel section of a readout in one of those looks.
ui::Element style_section_of(const AppState& state, OverlayType kind);

// "Synced" / "Independent" and the 8-px gap below it, as two items of the caller's column.
std::vector<ui::Element> style_sync_row(bool synced);
ui::Element generic_metric_options(const AppState& state, OverlayType kind, bool synced);

ui::Element speed_gauge_options(const Document& document, bool synced);
ui::Element compass_options(const Document& document);
ui::Element speed_trail_notice();
ui::Element animation_options(const Document& document);
ui::Element clock_options(const AppState& state);
ui::Element distance_mode_options(const AppState& state, OverlayType kind, bool synced);
ui::Element ride_duration_options(const AppState& state, OverlayType kind, bool synced);

// "Starts at 1:05 • Duration: 3.0s" of a Lottie window.
[[nodiscard]] std::string animation_window_text(double start, double end);

}  // namespace corvanta::app::views::inspector
