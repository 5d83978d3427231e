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
