#pragma once
// The document: what a save writes, without where the playhead stands and the file's own name
// and times. The unsaved mark is "the document differs from the
// one last saved or opened", and an undo step whose gesture left the document as it was is no step.
#include <memory>
#include <optional>
#include <vector>

#include "app/state/app_state.h"
#include "project/project.h"
#include "telemetry/point.h"

namespace corvanta::app::project_io {

// A track's samples stand for themselves by their count and ends: they are replaced, never
// edited in place, so comparing them whole would only cost time.
struct PointsSummary {
    std::size_t count = 0;
    std::optional<telemetry::TelemetryPoint> first, last;
    bool operator==(const PointsSummary&) const = default;
};

struct Document {
    project::Project record;  // its samples left out
    std::vector<PointsSummary> points;
    bool operator==(const Document&) const = default;
};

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
