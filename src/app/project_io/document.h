#pragma once
// The document: what a save writes, without where the playhead stands and the file's own name
// and times. The unsaved mark is "the document differs from the
// one last saved or opened", and an undo step whose gesture left the document as it was is no step.
#include <memory>
#include <optional>
#include <vector>

#include "app/state/app_state.h"
#include "project/project.h"
#include "telemetry/point_buffer.h"

namespace corvanta::app::project_io {

// A track's samples, held (not copied) by the document. The samples of two documents that share
// them are equal without a look; others are compared by count, ends, then in full.
struct DocumentSamples {
    telemetry::PointBuffer points;
    friend bool operator==(const DocumentSamples& a, const DocumentSamples& b);
};

struct Document {
    project::Project record;  // its samples left out
    std::vector<DocumentSamples> points;
    bool operator==(const Document&) const = default;
    // Whether every track's samples are shared with `other`'s (so comparing them took no time).
    [[nodiscard]] bool shares_samples_with(const Document& other) const;
};

// The document of the state, its record `record` (built with Samples::LeftOut) taken as it is.
[[nodiscard]] Document document_of(const AppState& state, project::Project record);

[[nodiscard]] Document document_of(const AppState& state);

// The document as it stands is the saved one (a save of it finished, a project opened, a new one).
void mark_document_saved(AppState& state);
// A save of `saved` finished.
void mark_document_saved(AppState& state, std::shared_ptr<const Document> saved);
// Work that no file holds (recovered from an autosave): unsaved until it is saved.
void mark_document_unsaved(AppState& state);

// The state the editor was handed counts as saved unless it is marked unsaved already (work a
// caller put there before the first message).
void take_first_baseline(AppState& state);
// Sets the unsaved mark from the document.
void refresh_unsaved_mark(AppState& state);

}  // namespace corvanta::app::project_io
