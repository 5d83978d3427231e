#pragma once
// The Files tab of the left sidebar: the clips under "VIDEO" and the telemetry tracks under
// "TELEMETRY", in one scrolling column.
#include <span>
#include <string>
#include <string_view>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

ui::Element files_panel(const AppState& state);
// A caption (size 10, caption grey), 8 px, then the content.
ui::Element sidebar_section(std::string_view title, ui::Element content);
// "Add External Telemetry" once a track came out of a video file, else "Add Telemetry".
ui::Element add_telemetry_button(std::span<const telemetry::TelemetryTrackEntry> entries);

// "Total: M:SS" of the timeline: the end of its last clip (not the latest-ending one).
[[nodiscard]] std::string clips_total_text(const timeline::Timeline& timeline);

}  // namespace corvanta::app::views
