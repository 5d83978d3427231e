#pragma once
// Which parts of the window to repaint when only some boxes changed (on a driver that keeps the
// back buffer after a swap): each part replays the frame's commands clipped to it.
#include <vector>

#include "ui/geometry.h"

namespace corvanta::ui {

// The changed boxes in whole logical pixels, clipped to the window: boxes whose common box is
// hardly larger than they are together become that box; past six, one box holds them all.
[[nodiscard]] std::vector<Rect> repaint_areas(const std::vector<Rect>& changed, Size window);

}  // namespace corvanta::ui
