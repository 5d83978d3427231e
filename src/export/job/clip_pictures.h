#pragma once
// Where each clip's picture lies in the export's frame. The frame has the first clip's shape; a
// clip of another shape is fitted into it with bars around, and its overlays are laid out in its
// picture, as the preview lays them in the picture of the clip it shows.
#include <optional>
#include <span>
#include <vector>

#include "compositor/headless/reference_viewport.h"
#include "export/export_job.h"

namespace corvanta::export_::job {

// A rectangle as fractions of the export's frame; past its edges where the frame crops.
struct FrameWindow {
    float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;
    bool operator==(const FrameWindow&) const = default;
};

// The export's frame at one instant and the clip shown then: where its picture lies and where the
// overlays are laid out, as the export draws them.
struct FramedPicture {
    std::uint32_t width = 0, height = 0;  // the frame written
    FrameWindow picture;
    FrameWindow layout;
};

// For a first clip of first_width x first_height (1920 x 1080 without clips: give zeros) and a clip
// of clip_width x clip_height under the instant (zeros for the first clip's shape), exported at the
// aspect, reframing focus and resolution: the clip is fitted into the first clip's frame and that
// frame is cropped to the aspect; at the original aspect a clip of another shape keeps its overlays
// in its picture.
[[nodiscard]] FramedPicture framed_picture(std::uint32_t first_width, std::uint32_t first_height, std::uint32_t clip_width,
                                           std::uint32_t clip_height, ExportAspectRatio aspect, float reframe_x, float reframe_y,
                                           const ExportResolution& resolution);

struct ClipPicture {
    double start = 0, end = 0;  // timeline seconds the clip covers
    compositor::headless::ReferenceViewport viewport;
};

// The clips whose picture is not the whole frame; none when the export reframes (another aspect
// than the original keeps a window of the first clip) or a clip's size is unknown.
[[nodiscard]] std::vector<ClipPicture> clip_pictures(const ExportJob& job);
// The picture of the clip at timeline time t, none when the frame shows it whole or no clip is there.
[[nodiscard]] std::optional<compositor::headless::ReferenceViewport> clip_picture_at(std::span<const ClipPicture> pictures,
                                                                                     double t);

}  // namespace corvanta::export_::job
