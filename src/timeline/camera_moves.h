#pragma once
// Shots built from the named Moves, and the later side and pace changes of such a Shot.
#include <optional>

#include "timeline/camera_types.h"
#include "timeline/clip_reframe.h"

namespace corvanta::timeline::camera {

// The Move's Shot from the clip's current view, with its window starting at source time 0
// (`at` = swing_in); the caller places it. The side only matters for Moves that have one.
CameraShot build_move_shot(NamedMove move, const CameraView& view, const std::optional<MeDirection>& me, MoveSide side);

// Time factor of a pace: relaxed 1.35, normal 1.0, quick 0.75.
double move_pace_factor(MovePace pace) noexcept;

// Mirrors a Move-made Shot about the clip's forward yaw onto the other side. Shots aimed by hand,
// Moves without a side and Shots already on that side stay as they are.
void set_move_side(CameraShot& shot, double axis_yaw, MoveSide side);

// Stretches a Move-made Shot's timing to the pace, keeping the moment its swing-in starts.
void set_move_pace(CameraShot& shot, MovePace pace);

}  // namespace corvanta::timeline::camera
