/*
 * Changes the document's clip list: order, start times, splits, replaced video, removal and
 * mirroring. An edit records its undo step before its first write, so the step holds the state to
 * go back to; drag_clip is the exception and leaves the step to begin_clip_drag. A split also
 * carries the first piece's records over to the second, in the maps keyed by clip id. The flips
 * run through two templates that take the Clip field as a member pointer and ask the edit for an
 * animation.
 */
#include "app/edits/clip_edits.h"

#include <chrono>
#include <cmath>

#include "timeline/operations.h"
#include "timeline/video_fps.h"

namespace corvanta::app::edits {

namespace {

using corvanta::timeline::Clip;

void ease_flip(DocumentEdit& edit, std::string_view key, bool on) { edit.ease_to(key, on ? 1.0f : 0.0f, on ? 0.0f : 1.0f); }

// The step is recorded before the clip is looked up, so an unknown id answers false with the
// timeline untouched but the step already asked for.
template <class Member>
bool flip_one(DocumentEdit& edit, ClipId id, std::string_view label, std::string_view key, Member member) {
    edit.record(label);
    auto* clip = corvanta::timeline::find_clip(edit.document.timeline, id);
    if (!clip) return false;
    clip->*member = !(clip->*member);
    // The field already holds its new value here, so the animation starts from the opposite end: a
    // clip just turned on eases from 0 to 1.
    ease_flip(edit, key, clip->*member);
    return true;
}

template <class Member>
bool flip_all(DocumentEdit& edit, std::string_view label, std::string_view key, Member member) {
    auto& clips = edit.document.timeline.clips;
    if (clips.empty()) return false;
    edit.record(label);
    // A mixed list counts as not all on: with on, off, on the first call turns all three on, and
    // the next call turns all three off.
    bool all_on = true;
    for (const auto& c : clips) all_on = all_on && c.*member;
    for (auto& c : clips) c.*member = !all_on;
    ease_flip(edit, key, !all_on);
    return true;
}

// The piece after a split is the same recording: it keeps the camera's recording time (of its own
// first frame) and how the clip synced. The recorded place is where the first piece begins, so it
// stays with that piece only.
void give_second_piece_its_records(Document& document, ClipId first) {
    // Must run after the split, and relies on the second piece sitting directly behind the first,
    // which kept its id.
    const auto& clips = document.timeline.clips;
    std::size_t i = 0;
    while (i < clips.size() && clips[i].id != first) ++i;
    // Covers both an id that was not found, where i equals the size, and a first piece with
    // nothing after it.
    if (i + 1 >= clips.size()) return;
    const auto& a = clips[i];
    const auto& b = clips[i + 1];
    if (const auto meta = document.clip_metadata.find(first); meta != document.clip_metadata.end()) {
        // Starts from an empty record and copies only the GPS flag and the time, so the other
        // fields keep their defaults on the second piece.
        project_io::ClipMetadata copy;
        copy.stored_has_embedded_gps = meta->second.stored_has_embedded_gps;
        if (meta->second.recording_time) {
            // The distance between the two source starts: pieces beginning 10 and 25 seconds into
            // the file put the second recording time 15 seconds later.
            const double later = b.source_in_or_zero() - a.source_in_or_zero();
            copy.recording_time = *meta->second.recording_time +
                                  std::chrono::duration_cast<json::DateTime::duration>(std::chrono::duration<double>(later));
        }
        document.clip_metadata[b.id] = copy;
    }
    if (const auto sync = document.clip_sync_status.find(first); sync != document.clip_sync_status.end())
        document.clip_sync_status[b.id] = sync->second;
}

}  // namespace

void reorder_clip(DocumentEdit& edit, ClipId clip, std::size_t index) {
    edit.record("Reorder Clips");
    corvanta::timeline::operations::move_clip_to_index(edit.document.timeline, clip, index);
}

void move_clip(DocumentEdit& edit, ClipId clip, double time) {
    edit.record("Move Clip");
    corvanta::timeline::operations::move_clip_to_time(edit.document.timeline, clip, time);
}

void begin_clip_drag(DocumentEdit& edit) { edit.record_once("Move Clip"); }

// Only one of index and time is used, chosen by reorder; the other is ignored.
void drag_clip(DocumentEdit& edit, ClipId clip, bool reorder, std::size_t index, double time) {
    if (reorder)
        corvanta::timeline::operations::move_clip_to_index(edit.document.timeline, clip, index);
    else
        corvanta::timeline::operations::move_clip_to_time(edit.document.timeline, clip, time);
}

bool split_clip_at_playhead(DocumentEdit& edit) {
    const auto* clip = corvanta::timeline::clip_at_time(edit.document.timeline, edit.playhead_time);
    if (!clip) return false;
    // The id is copied out because the split changes the clip list, after which the pointer may no
    // longer be valid.
    const ClipId first = clip->id;
    edit.record("Split Clip");
    if (!corvanta::timeline::operations::split_clip(edit.document.timeline, first, edit.playhead_time)) return false;
    give_second_piece_its_records(edit.document, first);
    return true;
}

void replace_clip_video(DocumentEdit& edit, ClipId id, const ReplacementVideo& video) {
    edit.record("Replace Clip");
    auto* clip = corvanta::timeline::find_clip(edit.document.timeline, id);
    if (!clip) return;
    clip->path = video.path;
    // A path without a last part, such as one ending in a separator, has no file name to show.
    clip->filename = video.path.has_filename() ? video.path.filename().string() : "Unknown";
    clip->resolution = {video.width, video.height};
    clip->fps = corvanta::timeline::fps::valid_fps_or_fallback(video.fps, "video_pipeline").fps;
    // The kept start must lie inside the new file, and the clip never runs past the file's end.
    const double length = std::isfinite(video.duration) ? std::fmax(video.duration, 0.0) : 0.0;
    // Written as a negated comparison so that a start equal to the length, or one that is not a
    // number, is dropped too.
    if (clip->source_in && !(*clip->source_in < length)) clip->source_in.reset();
    // For a 10 second file, a kept start of 4 leaves 6 seconds, while a start of 12 was dropped
    // above and leaves the full 10. An unknown length counted as 0 gives a duration of 0.
    clip->duration = std::fmax(length - clip->source_in_or_zero(), 0.0);
    if (clip->source_out && *clip->source_out > length) clip->source_out = length;
    // Comes last because positions depend on the clip's new duration.
    corvanta::timeline::operations::recompute_positions(edit.document.timeline);
}

bool remove_clip(DocumentEdit& edit, ClipId clip) {
    edit.record("Remove Clip");
    return corvanta::timeline::operations::remove_clip(edit.document.timeline, clip).has_value();
}

bool flip_horizontal(DocumentEdit& edit, ClipId clip) {
    return flip_one(edit, clip, "Flip Horizontal", "video.flip_horizontal", &Clip::flip_horizontal);
}

bool flip_vertical(DocumentEdit& edit, ClipId clip) {
    return flip_one(edit, clip, "Flip Vertical", "video.flip_vertical", &Clip::flip_vertical);
}

bool flip_all_horizontal(DocumentEdit& edit) {
    return flip_all(edit, "Flip All Horizontal", "video.flip_all_horizontal", &Clip::flip_horizontal);
}

bool flip_all_vertical(DocumentEdit& edit) {
    return flip_all(edit, "Flip All Vertical", "video.flip_all_vertical", &Clip::flip_vertical);
}

}  // namespace corvanta::app::edits
