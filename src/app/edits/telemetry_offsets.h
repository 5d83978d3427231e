#pragma once
// The telemetry's offsets and trims as the document keeps them: dragged on the timeline (one undo
// step per gesture) or nudged (one step each). The editor decides what moves, from its selection
// and the timeline widget's rows, and keeps the widget's own copies in step around these
// (handlers/timeline_offsets.cpp, handlers/offset_nudge.cpp).
#include <optional>
#include <utility>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

// The single-track project's telemetry offset.
void change_offset(DocumentEdit& edit, double seconds);
// The In/Out range, already limited to the timeline; one that stays as it is records no step.
// False then.
bool trim_video(DocumentEdit& edit, double in, double out);
// The single track's trim, kept with the project so that it is saved.
void trim_telemetry(DocumentEdit& edit, double start, double end);

// A managed track's offset; the primary track's is the project's offset too, and while the tracks
// are merged the tracks the save writes move with it.
void change_track_offset(DocumentEdit& edit, TelemetryTrackId track, double seconds);
// `trim` none: the track's own trim stays (the timeline moved only the single track's bar).
void trim_track(DocumentEdit& edit, TelemetryTrackId track, std::optional<std::pair<double, double>> trim);

// The sync time of a clip synced to the ride by a time of its own moves by `seconds`, never
// before the ride's start. Nothing for a clip without one.
void nudge_clip_sync(DocumentEdit& edit, ClipId clip, double seconds);
// Track `target`'s offset moves by `seconds`, or the project's offset without a target;
// `target_is_primary` says the project offset mirrors the target's. True when the project's offset
// moved.
bool nudge_track_offset(DocumentEdit& edit, std::optional<TelemetryTrackId> target, bool target_is_primary, double seconds);

// While the tracks are auto-merged the project saves the tracks as they were before the merge
// (and merges them again on load), so a move of track `id` by `seconds` goes there too: the
// merged ride's offset is the earliest of its tracks', so all of them move; a track outside the
// merge moves alone. Nothing without a merge.
void move_pre_merge_tracks(Document& document, const TelemetryTrackId& id, double seconds);

}  // namespace corvanta::app::edits
