#pragma once
// The document's animation tracks: adding or removing one, removing a clip, and a track's colour,
// visibility and lock, each an undo step taken before the change is tried (a step that changed
// nothing is dropped).
#include <cstdint>
#include <optional>

#include "app/edits/document_edit.h"
#include "project/animation_tracks.h"

namespace corvanta::app::edits {

void add_animation_track(DocumentEdit& edit);
void change_track_color(DocumentEdit& edit, std::uint64_t track_id, Rgb color);
void toggle_track_visibility(DocumentEdit& edit, std::uint64_t track_id);
void toggle_track_lock(DocumentEdit& edit, std::uint64_t track_id);
// Removing a track answers the track taken out, removing a clip whether there was one: the editor
// lets go of its selection inside them.
std::optional<::corvanta::project::AnimationTrack> remove_animation_track(DocumentEdit& edit, std::uint64_t track_id);
bool remove_animation_clip(DocumentEdit& edit, std::uint64_t clip_id);

}  // namespace corvanta::app::edits
