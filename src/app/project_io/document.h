#pragma once
// The document: what a save writes, without where the playhead stands and the file's own name
// and times. The unsaved mark is "the document differs from the one last saved or opened", and an
// undo step whose gesture left the document as it was is no step. Both compare the project record a
// save would write with the other one through the records' field tables, and the tracks' samples by
// identity first; the undo step also compares what it takes back that no file holds.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/document/document_copy.h"
#include "app/state/app_state.h"
#include "project/project.h"
#include "telemetry/point_buffer.h"

namespace corvanta::app::project_io {

// A copy of the live document, sharing with the newest undo step the timeline and overlay settings
// that did not change since, and the tracks' copy while they match it.
[[nodiscard]] DocumentCopy copy_document(AppState& state);
// The same with the tracks' copy given.
[[nodiscard]] DocumentCopy copy_document(const AppState& state, std::shared_ptr<const telemetry::TrackManager> tracks);
// Whether a save of the live document writes what a save of `copy` wrote (the part undo leaves
// aside is not compared).
[[nodiscard]] bool writes_same(const DocumentCopy& copy, const AppState& live);
// Whether an undo back to `copy` would leave the live document as it is: what a save writes, and
// what undo takes back that no file holds (the segment overlay's ghost bar and celebration).
[[nodiscard]] bool undoes_nothing(const DocumentCopy& copy, const AppState& live);

// The record a save writes, its samples left out, without what the mark leaves aside: where the
// playhead stands, which clip plays, and the file's own name and times.
[[nodiscard]] project::Project marked_record(const AppState& state);

// What the unsaved mark compares the live document with: the project record a save of it wrote,
// its samples left out and held beside it (shared, not copied), without where the playhead stands,
// which clip plays and the file's own name and times.
struct SavedDocument {
    project::Project record;
    // Every track's samples the document holds, in the order held_samples lists them.
    std::vector<telemetry::PointBuffer> samples;
    // Whether every track's samples are the live ones (so comparing them takes no time).
    [[nodiscard]] bool shares_samples_with(const AppState& live) const;
};

[[nodiscard]] SavedDocument saved_document_of(const AppState& state);
// Whether a save of the live document writes what the saved one wrote: the samples by identity
// first, the record field by field through its field tables.
[[nodiscard]] bool writes_same(const SavedDocument& saved, const AppState& live);

// The document as it stands is the saved one (a save of it finished, a project opened, a new one).
void mark_document_saved(AppState& state);
// A save of `saved` finished.
void mark_document_saved(AppState& state, std::shared_ptr<const SavedDocument> saved);
// Work that no file holds (recovered from an autosave): unsaved until it is saved.
void mark_document_unsaved(AppState& state);

// The state the editor was handed counts as saved unless it is marked unsaved already (work a
// caller put there before the first message).
void take_first_baseline(AppState& state);
// Sets the unsaved mark from the document.
void refresh_unsaved_mark(AppState& state);

// Makes a change that is no edit of the user's (a value a service fetched): a document as it was
// saved or opened stays so, with the change; one holding unsaved work keeps its mark.
void change_outside_edits(AppState& state, const std::function<void()>& change);

}  // namespace corvanta::app::project_io
