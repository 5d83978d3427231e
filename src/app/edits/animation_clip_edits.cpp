#include "app/edits/animation_clip_edits.h"

#include <algorithm>

namespace corvanta::app::edits {

void move_animation_clip(DocumentEdit& edit, std::uint64_t clip, double start) {
    for (auto& track : edit.document.animation_tracks.tracks) {
        auto it = std::find_if(track.clips.begin(), track.clips.end(), [&](const auto& c) { return c.id == clip; });
        if (it == track.clips.end()) continue;
        it->start_time = start;
        std::stable_sort(track.clips.begin(), track.clips.end(),
                         [](const auto& a, const auto& b) { return a.start_time < b.start_time; });
        return;
    }
}

}  // namespace corvanta::app::edits
