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
#include "app/state/preview_360.h"
#include "app/task.h"

namespace corvanta::app::reframe {

// The rig of `path` arrived (or could not be read).
Task handle_recording_read(AppState& state, Path path, Recording360Outcome outcome);
// The lenses of `path` were lined up, needed nothing, or could not be lined up.
void handle_lens_alignment(CameraEditState& camera, LensAlignmentOutcome outcome, Path path);

// The active clip's recording when it is 360 and accepted, else the first accepted 360 clip's.
std::optional<Path> next_360_recording(const Document& document, const std::function<bool(const Path&)>& accept);
bool needs_rig(const CameraEditState& camera, const Path& path);
bool needs_alignment(const CameraEditState& camera, const Path& path);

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
std::optional<std::pair<double, double>> direction_under_point(const CameraEditState& camera, const Path& recording,
                                                               const ::corvanta::timeline::CameraView& view, double x, double y,
                                                               double width, double height);

}  // namespace corvanta::app::reframe
