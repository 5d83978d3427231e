#pragma once
// Shots built from the named Moves.
#include <optional>

#include "timeline/camera_types.h"
#include "timeline/clip_reframe.h"

namespace corvanta::timeline::camera {

// The Move's Shot from the clip's current view, with its window starting at source time 0
// (`at` = swing_in); the caller places it. The side only matters for Moves that have one.
CameraShot build_move_shot(NamedMove move, const CameraView& view, const std::optional<MeDirection>& me,
                           MoveSide side);

}  // namespace corvanta::timeline::camera
