#pragma once
// The inspector of a video clip selected on the timeline: sync, timing, flips, media facts and
// actions, with the camera sections of a 360 clip at the top.
#include <string>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

ui::Element video_clip_inspector(const AppState& state, ClipId clip);

// "+2.5s", "+0.0s", "-1.3s": one decimal with the number's own sign, "+" from 0 on.
[[nodiscard]] std::string format_offset_seconds(double offset);

}  // namespace corvanta::app::views::inspector
