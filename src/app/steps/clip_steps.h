#pragma once
// Per-clip steps of the 360 recording load.
#include <span>
#include <vector>

#include "timeline/clip.h"

namespace corvanta::app::reframe {

// The ids, in order, of clips still on the timeline without a telemetry sync time.
[[nodiscard]] std::vector<timeline::ClipId> unsynced_clip_ids(std::span<const timeline::ClipId> ids,
                                                              std::span<const timeline::Clip> clips);

}  // namespace corvanta::app::reframe
