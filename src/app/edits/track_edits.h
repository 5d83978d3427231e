#pragma once
// The project's telemetry tracks: each switch, speed source, primary track chosen, removal and sort
// is an undo step, taken before the change, and asks for the readouts and rows drawn from the
// tracks (a removal and a sort leave theirs to the editor, which does more around them).
#include <memory>
#include <optional>
#include <vector>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

// The automatic merge is given up: the next change of the track set is not a merge.
void abandon_merge(Document& document);

// A track added while the rides are merged stays beside the merged ride, as one switched off
// before the merge does: the tracks before the merge (which the save writes and the load merges
// again) hold it switched off, so that the merge made again leaves it out, and the saved view of
// the merge switches it back on. Nothing happens outside a merge.
void add_beside_merge(Document& document, const corvanta::telemetry::TelemetryTrackEntry& entry);

// The clip of `clips` whose video carries the track (its own GPS or DJI metadata), if any.
[[nodiscard]] const timeline::Clip* linked_clip(const std::vector<timeline::Clip>& clips,
                                                const corvanta::telemetry::TelemetryTrackEntry& entry);

// The single-track fields (the primary track's copy, its file, name and source) copied from
// `primary`, or cleared without one.
void copy_primary_track(Document& document, const corvanta::telemetry::TelemetryTrackEntry* primary);

// A track read from a clip's own video (its GPS or its DJI metadata) joins the tracks in `color`,
// beside a merged ride when there is one. The project's first track becomes primary and active and
// is copied into the single-track fields, its offset and sport the project's. True when it was
// the first.
bool add_embedded_track(Document& document, corvanta::telemetry::TelemetryTrackEntry entry,
                        corvanta::telemetry::TrackColor color);

void toggle_track(DocumentEdit& edit, TelemetryTrackId id);
// Switches a track on or off as the tracks panel's eye does; the step is taken even for a track
// the project no longer holds.
void set_track_enabled(DocumentEdit& edit, TelemetryTrackId id, bool enabled);
// Nothing happens when the track already gives the speed.
void change_speed_source(DocumentEdit& edit, TelemetryTrackId id);
// The track becomes the primary and the active one; a track the project does not hold leaves both
// as they are.
void set_primary_track(DocumentEdit& edit, TelemetryTrackId id);
// The primary (and active) track a take-over replaced comes back (none: the first track is both).
void undo_set_primary_track(DocumentEdit& edit, std::optional<TelemetryTrackId> id);

// The track goes from the tracks, and from those before a merge when it was beside the merged
// ride (the merge is given up when the merged ride itself goes); the first track left becomes primary and active in its place when it was either. False
// when the project does not hold it.
bool erase_track(Document& document, TelemetryTrackId id);

// The track goes, with an undo step (other riders' files are kept nowhere else), as erase_track
// takes it. False when the project does not hold it.
bool remove_track(DocumentEdit& edit, TelemetryTrackId id);

// The clips in the order of their recordings' start times (untimed ones after them), the tracks in
// the order of their clips (the others after them), each clip's track placed on its clip. A merged
// ride sorts its pre-merge tracks, which are then in the live manager, to be merged again by the
// caller. False, with no undo step, when everything already stands so.
bool sort_by_time(DocumentEdit& edit);

// The enabled tracks of `before` (the manager as it was, moved out of the document, whose own is
// empty) merged into one "Merged ride" at the earliest of their offsets, in the colour of the first
// of them or `fallback`, made primary and active; the disabled ones keep their places and `before`
// becomes the pre-merge set. Answers the merged ride's id. The merged ride passes the admission
// step (telemetry/admission.h); one it refuses answers why, with `before` put back as the
// document's tracks, unmerged.
Result<TelemetryTrackId> merge_enabled_tracks(Document& document, std::shared_ptr<const corvanta::telemetry::TrackManager> before,
                                              corvanta::telemetry::TrackColor fallback);

}  // namespace corvanta::app::edits
