#pragma once
// Fact rows of the clip inspectors and the window theme.
#include <string_view>

#include "ui/element.h"
#include "ui/theme.h"

namespace corvanta::app {

// The "Corvanta" theme: the toolkit derives its default widget looks from this palette.
[[nodiscard]] ui::Theme app_theme();

}  // namespace corvanta::app

namespace corvanta::app::views::inspector {

// A label 110 wide, then the value.
ui::Element telemetry_info_row(std::string_view label, std::string_view value);
// A label 100 wide, then the value.
ui::Element video_info_row(std::string_view label, std::string_view value);
// A green check and a white label when present, a grey cross and a grey label when not.
ui::Element capability_check_row(std::string_view label, bool present);

}  // namespace corvanta::app::views::inspector
