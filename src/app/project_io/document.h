#pragma once
// The document: what a save writes, without where the playhead stands and the file's own name
// and times. The unsaved mark is "the document differs from the one last saved or opened", and an
// undo step whose gesture left the document as it was is no step. Both compare a copy of the
// document with the live one part by part; no project record is built.
#include <memory>
#include <optional>
#include <vector>

#include "app/document/document_copy.h"
#include "app/state/app_state.h"

namespace corvanta::app::project_io {

// A copy of the live document, sharing with the newest undo step the timeline and overlay settings
// that did not change since, and the tracks' copy while they match it.
[[nodiscard]] DocumentCopy copy_document(AppState& state);
// The same with the tracks' copy given.
[[nodiscard]] DocumentCopy copy_document(const AppState& state, std::shared_ptr<const telemetry::TrackManager> tracks);
// Whether a save of the live document writes what a save of `copy` wrote (the part undo leaves
// aside is not compared).
[[nodiscard]] bool writes_same(const DocumentCopy& copy, const AppState& live);

// What the unsaved mark compares the live document with: its copy, the part undo leaves, and the
// panel widths and audio level a save writes too.
struct SavedDocument {
    // Out of line: the Kelvo lists' entries are complete only there.
    SavedDocument();
    SavedDocument(const SavedDocument&);
    SavedDocument(SavedDocument&&) noexcept;
    SavedDocument& operator=(const SavedDocument&);
    SavedDocument& operator=(SavedDocument&&) noexcept;
    ~SavedDocument();

    std::shared_ptr<const DocumentCopy> copy;
    DocumentOutsideUndo outside;
    float left_sidebar_width = 0.0f, right_sidebar_width = 0.0f;
    float audio_volume = 1.0f;
    bool audio_muted = false;
    // Whether every track's samples are the live ones (so comparing them takes no time).
    [[nodiscard]] bool shares_samples_with(const AppState& live) const;
};

[[nodiscard]] SavedDocument saved_document_of(AppState& state);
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

}  // namespace corvanta::app::project_io
