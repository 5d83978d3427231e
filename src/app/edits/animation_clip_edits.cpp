/*
 * Edits animation clips found by id across all tracks of the document. Placing and resizing record
 * their step, then share one lookup that answers the clip's animation id, while moving does its
 * own search because it must also reorder the track.
 */
#include "app/edits/animation_clip_edits.h"

#include <algorithm>
#include <cmath>

namespace corvanta::app::edits {

namespace {

// Applies the change to the clip with the id; an id that is gone changes nothing.
template <class F>
std::optional<std::string> change_clip(Document& document, std::uint64_t clip_id, F change) {
    // The search stops at the first match, so ids are taken to be unique across tracks.
    for (auto& track : document.animation_tracks.tracks)
        for (auto& clip : track.clips)
            if (clip.id == clip_id) {
                change(clip);
                return clip.animation_id;
            }
    return std::nullopt;
}

}  // namespace

void move_animation_clip(DocumentEdit& edit, std::uint64_t clip, double start) {
    for (auto& track : edit.document.animation_tracks.tracks) {
        auto it = std::find_if(track.clips.begin(), track.clips.end(), [&](const auto& c) { return c.id == clip; });
        if (it == track.clips.end()) continue;
        it->start_time = start;
        // A new start can pass a neighbour's, so the track is sorted again. Clips with equal
        // starts keep their order. The iterator may point at another clip afterwards.
        std::stable_sort(track.clips.begin(), track.clips.end(),
                         [](const auto& a, const auto& b) { return a.start_time < b.start_time; });
        return;
    }
}

std::optional<std::string> place_animation_clip(DocumentEdit& edit, std::uint64_t clip, float x, float y) {
    edit.record_once("Move Clip");
    return change_clip(edit.document, clip, [&](project::AnimationClip& c) { c.position = {x, y}; });
}

std::optional<std::string> resize_animation_clip(DocumentEdit& edit, std::uint64_t clip, float size) {
    edit.record_once("Resize Clip");
    // A size of 0.01 becomes 0.05 and 0.9 becomes 0.5; a NaN comes out as 0.05, because fmax
    // prefers the number.
    return change_clip(edit.document, clip, [&](project::AnimationClip& c) { c.size = std::fmin(std::fmax(size, 0.05f), 0.5f); });
}

}  // namespace corvanta::app::edits
