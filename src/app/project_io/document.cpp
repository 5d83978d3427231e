#include "app/project_io/document.h"

#include "app/project_io/apply_project.h"

namespace corvanta::app::project_io {

namespace {

PointsSummary summary_of(const telemetry::TelemetryTrack& track) {
    PointsSummary s;
    s.count = track.points.size();
    if (!track.points.empty()) s.first = track.points.front(), s.last = track.points.back();
    return s;
}

void add_summaries(std::vector<PointsSummary>& out, const telemetry::TrackManager& manager) {
    for (const auto& e : manager.entries) out.push_back(summary_of(e.track));
}

}  // namespace

Document document_of(const AppState& state) {
    Document d;
    d.record = build_project(state, Samples::LeftOut);
    auto& r = d.record;
    // Where the playhead stands, and the file's own name and times, are no edit.
    r.created_at = {};
    r.modified_at = {};
    r.project_path.reset();
    r.name.clear();
    r.timeline.last_position = 0.0;
    r.timeline.active_clip_id.reset();
    add_summaries(d.points, state.track_manager);
    if (state.pre_merge_snapshot) add_summaries(d.points, *state.pre_merge_snapshot);
    if (state.telemetry_track) d.points.push_back(summary_of(*state.telemetry_track));
    return d;
}

void mark_document_saved(AppState& state) {
    mark_document_saved(state, std::make_shared<const Document>(document_of(state)));
}

void mark_document_saved(AppState& state, std::shared_ptr<const Document> saved) {
    state.saved_document = std::move(saved);
    state.saved_document_taken = true;
    state.has_unsaved_changes = !(*state.saved_document == document_of(state));
}

void mark_document_unsaved(AppState& state) {
    state.saved_document.reset();
    state.saved_document_taken = true;
    state.has_unsaved_changes = true;
}

void take_first_baseline(AppState& state) {
    if (state.has_unsaved_changes)
        mark_document_unsaved(state);
    else
        mark_document_saved(state);
}

void refresh_unsaved_mark(AppState& state) {
    if (!state.saved_document_taken) take_first_baseline(state);
    state.has_unsaved_changes = !state.saved_document || !(*state.saved_document == document_of(state));
}

}  // namespace corvanta::app::project_io
