#pragma once
// The clip list's edits: reorder, move and drag, split, a clip's file replaced, removal and the
// flips. Each undoable edit takes its step before it changes anything; the editor keeps its
// players, the playhead and the timeline's span in step around them (handlers/timeline_clips.cpp).
#include <cstddef>
#include <cstdint>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

// One place earlier or later in the clip list, or to start at a time.
void reorder_clip(DocumentEdit& edit, ClipId clip, std::size_t index);
void move_clip(DocumentEdit& edit, ClipId clip, double time);
// A clip dragged on the timeline is one step, taken on the gesture's first move; the moves and
// the drop then change the clip list without a step of their own.
void begin_clip_drag(DocumentEdit& edit);
void drag_clip(DocumentEdit& edit, ClipId clip, bool reorder, std::size_t index, double time);

// Splits the clip under the playhead in two; the piece after keeps the recording's records. False
// when nothing was split (no step either when no clip is there).
bool split_clip_at_playhead(DocumentEdit& edit);

// What the editor read from the file chosen to replace a clip's video.
struct ReplacementVideo {
    Path path;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double fps = 0;
    double duration = 0;  // seconds; not finite when the file did not say
};
// The clip plays the new file, keeping its rotation and mirroring, its kept start when the new
// file reaches it, and never running past the file's end.
void replace_clip_video(DocumentEdit& edit, ClipId clip, const ReplacementVideo& video);

// False when the timeline did not hold the clip.
bool remove_clip(DocumentEdit& edit, ClipId clip);

// Flip one clip, or all of them (all on unless all were on). False when nothing was flipped.
bool flip_horizontal(DocumentEdit& edit, ClipId clip);
bool flip_vertical(DocumentEdit& edit, ClipId clip);
bool flip_all_horizontal(DocumentEdit& edit);
bool flip_all_vertical(DocumentEdit& edit);

}  // namespace corvanta::app::edits
