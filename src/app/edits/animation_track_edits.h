#pragma once
// The document's animation tracks: adding one, and a track's colour, visibility and lock, each an
// undo step taken before the change is tried (a step that changed nothing is dropped).
#include <cstdint>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

void add_animation_track(DocumentEdit& edit);
void change_track_color(DocumentEdit& edit, std::uint64_t track_id, Rgb color);
void toggle_track_visibility(DocumentEdit& edit, std::uint64_t track_id);
void toggle_track_lock(DocumentEdit& edit, std::uint64_t track_id);

}  // namespace corvanta::app::edits
