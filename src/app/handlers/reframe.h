#pragma once
// 360 recordings on the program side: which recording is prepared next, what a loaded rig or a
// lens alignment changes, and whether two files are the same recording.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"
#include "video/mpv/primitive.h"

namespace corvanta::app::reframe {

// The rig of `path` arrived (or could not be read).
Task handle_recording_read(AppState& state, Path path, Recording360Outcome outcome);
// The lenses of `path` were lined up, needed nothing, or could not be lined up.
void handle_lens_alignment(AppState& state, LensAlignmentOutcome outcome, Path path);

// The active clip's recording when it is 360 and accepted, else the first accepted 360 clip's.
std::optional<Path> next_360_recording(const AppState& state, const std::function<bool(const Path&)>& accept);
bool needs_rig(const AppState& state, const Path& path);
bool needs_alignment(const AppState& state, const Path& path);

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

// Two files of one dual-lens recording (the full recording and its proxy match). Reached through a
// seam that the stitching library fills; until then files of one folder whose names give the same
// recording name after the proxy's markers are replaced.
bool same_recording(const Path& a, const Path& b);
using SameRecording = std::function<bool(const Path&, const Path&)>;
void set_same_recording(SameRecording test);

// The direction (yaw, pitch) under a point of the preview for a recording's rig seen through a
// view; nothing outside the usable picture or without a rig. Tests may install their own ray; an
// empty one brings back the stitching library's.
using PictureRay = std::function<std::optional<std::array<double, 3>>(const SharedRecording360& rig,
                                                                      const ::corvanta::timeline::CameraView& view, double px,
                                                                      double py, double picture_w, double picture_h)>;
void set_picture_ray(PictureRay ray);
std::optional<std::pair<double, double>> direction_under_point(const AppState& state, const Path& recording,
                                                               const ::corvanta::timeline::CameraView& view, double x, double y,
                                                               double width, double height);

}  // namespace corvanta::app::reframe
