#pragma once
// The 360 recording jobs the subscriptions run: each sends its result as one message.
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "core/result.h"

namespace corvanta::app::reframe {

using Send = std::function<void(Message)>;

// Loads the recording's rig through the rig loader and sends Recording360Read.
void read_recording_job(const Path& path, const Send& send, std::stop_token stop);
// The stitching library's reading: an unusable calibration is an error.
Recording360Outcome read_recording(const Path& path);
// Lines up the lenses through the lens aligner and sends LensAlignmentFinished.
void align_lenses_job(const Path& path, SharedRecording360 rig, const Send& send, std::stop_token stop);
LensAlignmentOutcome align_lenses(const Path& path, const panoweld::rig::Rig& rig, const std::function<bool()>& cancelled);
// How the clip mirrors its stitched view (Flip Horizontal, Flip Vertical): the Moves pictures too.
struct MoveMirror {
    bool horizontal = false, vertical = false;
};
// Draws the Moves panel's pictures from the recording's frame at source time t, mirrored as the
// clip is, and sends them in one CameraMovePreviewsRendered with the signature (also when none
// could be drawn, so the same request is not made again). Stops between pictures when asked.
void draw_move_pictures_job(const Path& path, SharedRecording360 rig, const std::vector<camera_moves::MovePreviewRequest>& moves,
                            std::uint64_t signature, double t, std::uint8_t flag, MoveMirror mirror, const Send& send,
                            std::stop_token stop);

// The preview requests of the Moves panel for the active 360 clip, built-in Moves then My Moves;
// none without one.
std::vector<camera_moves::MovePreviewRequest> camera_moves_for(
    const Document& document, const std::vector<::corvanta::project::ProjectCameraShot>& my_moves);
// The pictures of a redraw replace those shown; a Move it has no picture for keeps the one shown.
// The signature is stored either way, so the same request is not made again.
void store_move_pictures(AppState& state, std::vector<camera_moves::MovePreviewResult> previews, std::uint64_t signature);

// The stitcher of a recording's frame (source time t, lens flag), reached through this seam; an
// empty function when the frame cannot be prepared. Tests install their own.
using MoveStitcherSource =
    std::function<camera_moves::StitchView(const Path& path, const SharedRecording360& rig, double t, std::uint8_t flag)>;
void set_move_stitcher_source(MoveStitcherSource source);
// The stitcher drawn from the recording itself: lens frames of 480 pixels at t, the rig's
// orientation (levelled when `flag` is 1). The source in use until a test installs its own.
camera_moves::StitchView recording_stitcher(const Path& path, const SharedRecording360& rig, double t, std::uint8_t flag);

// The rig loader and lens aligner the jobs use: `read_recording` and `align_lenses` unless a test
// installs its own; installing an empty one brings the library's back.
using RigLoader = std::function<Recording360Outcome(const Path& path)>;
using LensAligner =
    std::function<LensAlignmentOutcome(const Path& path, const panoweld::rig::Rig& rig, const std::function<bool()>& cancelled)>;
void set_rig_loader(RigLoader loader);
void set_lens_aligner(LensAligner aligner);

}  // namespace corvanta::app::reframe
