#pragma once
// The document read through the project record a save writes: what the tests hold the editor's
// own part-by-part comparison (the unsaved mark, empty undo steps) against. The editor builds no
// record after a message; only a save does.
#include <vector>

#include "app/document/document_copy.h"
#include "app/project_io/apply_project.h"
#include "app/project_io/document.h"
#include "app/state/app_state.h"
#include "project/project.h"
#include "telemetry/point_buffer.h"

namespace corvanta::testing {

// A track's samples, held (not copied). The samples of two documents that share them are equal
// without a look; others are compared by count, ends, then in full.
struct DocumentSamples {
    telemetry::PointBuffer points;
    friend bool operator==(const DocumentSamples& a, const DocumentSamples& b) { return app::same_samples(a.points, b.points); }
};

// The record a save of the document writes (its samples left out, beside it), without where the
// playhead stands and the file's own name and times.
struct Document {
    project::Project record;
    std::vector<DocumentSamples> points;
    bool operator==(const Document&) const = default;
};

inline Document document_of(const app::AppState& state) {
    Document d;
    d.record = app::project_io::marked_record(state);
    const auto add = [&](const telemetry::TrackManager& manager) {
        for (const auto& e : manager.entries) d.points.push_back({e.track.points});
    };
    add(state.document.track_manager);
    if (state.document.pre_merge_snapshot) add(*state.document.pre_merge_snapshot);
    if (state.document.telemetry_track) d.points.push_back({state.document.telemetry_track->points});
    return d;
}

}  // namespace corvanta::testing
