#pragma once
// The Animations tab: the on-video edit mode, "Add Track", and a block per animation track with
// its colour, visibility, lock and delete controls and, while expanded, its clip count.
#include <string>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

// The palette entry after the one the colour matches (within 0.01 per channel); green when none.
[[nodiscard]] project::TrackColor next_animation_track_color(const project::TrackColor& colour);
// "No animations", "1 animation", "2 animations".
[[nodiscard]] std::string animation_count_text(std::size_t clips);

ui::Element animations_panel(const AppState& state);

}  // namespace corvanta::app::views
