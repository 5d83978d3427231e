/*
 * Builds the timeline's animation lanes by copying the project's tracks and clips in their stored
 * order and resolving each clip's animation key to a display name from the library list. Nothing
 * is filtered out, so rows and clips match the project one for one.
 */
#include "app/steps/animation_rows.h"

#include <algorithm>

namespace corvanta::app::timeline_rows {

std::vector<ui::timeline::AnimationTrackRow> animation_rows(std::span<const project::AnimationTrack> tracks,
                                                            std::span<const KnownAnimation> known,
                                                            std::optional<std::uint64_t> selected_clip) {
    std::vector<ui::timeline::AnimationTrackRow> rows;
    rows.reserve(tracks.size());
    for (const project::AnimationTrack& t : tracks) {
        ui::timeline::AnimationTrackRow row;
        row.name = t.name;
        row.id = t.id;
        row.colour = {t.color.r, t.color.g, t.color.b, 1.0f};
        row.locked = t.locked;
        row.clips.reserve(t.clips.size());
        for (const project::AnimationClip& c : t.clips) {
            // The first entry with a matching key wins; a clip whose animation is not in the list
            // falls back to its raw key.
            const auto it =
                std::find_if(known.begin(), known.end(), [&](const KnownAnimation& k) { return k.key == c.animation_id; });
            ui::timeline::AnimationClipRow item;
            item.name = it != known.end() ? it->display_name : c.animation_id;
            item.id = c.id;
            item.start = c.start_time;
            item.end = c.start_time + c.duration;
            // An empty selection compares unequal to every id, so no clip is marked then.
            item.selected = selected_clip == c.id;
            row.clips.push_back(std::move(item));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace corvanta::app::timeline_rows
