#pragma once
// What the preview shows of a 360 clip: the view at a source time and what stitches its frame.
#include <cstdint>
#include <optional>

#include "app/state/app_state.h"
#include "video/mpv/primitive.h"

namespace corvanta::app::reframe {

// The view the 360 preview shows at a source time of the active clip: the steering view while a
// take runs; while a Move is previewed, its Shot looping from 0.4 s before its swing-in to 0.9 s
// after its swing-out on the wall clock; else the clip's camera view. Nothing without a 360 clip.
std::optional<timeline::CameraView> preview_view(const AppState& state, double source_time);

// What stitches the preview of the active clip from a frame of that size: nothing unless the clip
// is a 360 recording with a prepared, usable rig and the frame holds its two square lenses side by
// side (the player's picture of a recording). The view follows preview_view's rules and is mirrored
// as the clip's flips say; the media time at the playhead is the time used while the frame has no
// position.
std::optional<::corvanta::video::mpv::PanoweldSource> preview_stitch(const AppState& state, std::uint32_t frame_width,
                                                                     std::uint32_t frame_height);

}  // namespace corvanta::app::reframe
