/*
 * Changes the document's animation tracks and the clips inside them. Each edit records its undo
 * step first, then searches by id, so the step holds the tracks as they were before the change. An
 * id that matches nothing leaves the tracks as they are.
 */
#include "app/edits/animation_track_edits.h"

#include <algorithm>

namespace corvanta::app::edits {

namespace {

template <class F>
void edit_track(DocumentEdit& edit, std::uint64_t id, const char* label, F change) {
    // Recording has to come before `change`, or the step would hold the new value. The search
    // stops at the first track with the id, and the return value of `change` is not used by the
    // edits here.
    edit.record(label);
    for (auto& t : edit.document.animation_tracks.tracks)
        if (t.id == id) return change(t);
}

}  // namespace

void add_animation_track(DocumentEdit& edit) {
    edit.record("Add Animation Track");
    (void)edit.document.animation_tracks.add_track();
}

void change_track_color(DocumentEdit& edit, std::uint64_t track_id, Rgb color) {
    edit_track(edit, track_id, "Change Track Color", [&](auto& t) { t.color = {color.r, color.g, color.b}; });
}

void toggle_track_visibility(DocumentEdit& edit, std::uint64_t track_id) {
    edit_track(edit, track_id, "Toggle Track Visibility", [](auto& t) { t.visible = !t.visible; });
}

void toggle_track_lock(DocumentEdit& edit, std::uint64_t track_id) {
    edit_track(edit, track_id, "Toggle Track Lock", [](auto& t) { t.locked = !t.locked; });
}

std::optional<::corvanta::project::AnimationTrack> remove_animation_track(DocumentEdit& edit, std::uint64_t track_id) {
    edit.record("Remove Animation Track");
    auto& tracks = edit.document.animation_tracks.tracks;
    const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) { return t.id == track_id; });
    if (it == tracks.end()) return std::nullopt;
    // Moved out before the erase, since erasing destroys the element and invalidates `it`.
    auto removed = std::move(*it);
    tracks.erase(it);
    return removed;
}

bool remove_animation_clip(DocumentEdit& edit, std::uint64_t clip_id) {
    edit.record("Remove Animation Clip");
    for (auto& t : edit.document.animation_tracks.tracks) {
        const auto it = std::find_if(t.clips.begin(), t.clips.end(), [&](const auto& c) { return c.id == clip_id; });
        if (it == t.clips.end()) continue;
        t.clips.erase(it);
        // Leaves both loops at once: the erase has invalidated `it`, and one clip is removed per
        // call.
        return true;
    }
    return false;
}

}  // namespace corvanta::app::edits
