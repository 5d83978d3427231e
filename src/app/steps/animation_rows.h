#pragma once
// The animation lanes of the timeline from the project's animation tracks.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "project/animation_tracks.h"
#include "ui/timeline/data.h"

namespace corvanta::app::timeline_rows {

// A library animation as the lanes name it.
struct KnownAnimation {
    std::string key;
    std::string display_name;
};

// One row per track with its clips: start, start + duration, the library's name for the clip's
// animation (else its key) and whether it is the selected clip.
[[nodiscard]] std::vector<ui::timeline::AnimationTrackRow> animation_rows(std::span<const project::AnimationTrack> tracks,
                                                                          std::span<const KnownAnimation> known,
                                                                          std::optional<std::uint64_t> selected_clip);

}  // namespace corvanta::app::timeline_rows
