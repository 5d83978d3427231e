#include "app/project_io/document.h"

#include "app/project_io/apply_project.h"

namespace corvanta::app::project_io {

namespace {

DocumentSamples summary_of(const telemetry::TelemetryTrack& track) { return {track.points}; }

void add_summaries(std::vector<DocumentSamples>& out, const telemetry::TrackManager& manager) {
    for (const auto& e : manager.entries) out.push_back(summary_of(e.track));
}

// Equal samples in other buffers: the saved document takes the live ones, so the next
// comparisons are by identity again.
void adopt_equal_samples(AppState& state, const Document& live) {
    if (!state.lifecycle.saved_document || state.lifecycle.saved_document->shares_samples_with(live)) return;
    auto adopted = std::make_shared<Document>(*state.lifecycle.saved_document);
    adopted->points = live.points;
    state.lifecycle.saved_document = std::move(adopted);
}

}  // namespace

bool operator==(const DocumentSamples& a, const DocumentSamples& b) {
    const auto& p = a.points;
    const auto& q = b.points;
    if (p.shares_with(q)) return true;
    if (p.size() != q.size()) return false;
    if (p.empty()) return true;
    return p.front() == q.front() && p.back() == q.back() && p.vec() == q.vec();
}

bool Document::shares_samples_with(const Document& other) const {
    if (points.size() != other.points.size()) return false;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!points[i].points.shares_with(other.points[i].points)) return false;
    return true;
}

Document document_of(const AppState& state) { return document_of(state, build_project(state, Samples::LeftOut)); }

Document document_of(const AppState& state, project::Project record) {
    Document d;
    d.record = std::move(record);
    auto& r = d.record;
    // Where the playhead stands, and the file's own name and times, are no edit.
    r.created_at = {};
    r.modified_at = {};
    r.project_path.reset();
    r.name.clear();
    r.timeline.last_position = 0.0;
    r.timeline.active_clip_id.reset();
    add_summaries(d.points, state.document.track_manager);
    if (state.document.pre_merge_snapshot) add_summaries(d.points, *state.document.pre_merge_snapshot);
    if (state.document.telemetry_track) d.points.push_back(summary_of(*state.document.telemetry_track));
    return d;
}

void mark_document_saved(AppState& state) {
    state.lifecycle.saved_document = std::make_shared<const Document>(document_of(state));
    state.lifecycle.saved_document_taken = true;
    state.lifecycle.has_unsaved_changes = false;
}

void mark_document_saved(AppState& state, std::shared_ptr<const Document> saved) {
    state.lifecycle.saved_document = std::move(saved);
    state.lifecycle.saved_document_taken = true;
    const Document live = document_of(state);
    state.lifecycle.has_unsaved_changes = !(*state.lifecycle.saved_document == live);
    if (!state.lifecycle.has_unsaved_changes) adopt_equal_samples(state, live);
}

void mark_document_unsaved(AppState& state) {
    state.lifecycle.saved_document.reset();
    state.lifecycle.saved_document_taken = true;
    state.lifecycle.has_unsaved_changes = true;
}

void take_first_baseline(AppState& state) {
    if (state.lifecycle.has_unsaved_changes)
        mark_document_unsaved(state);
    else
        mark_document_saved(state);
}

void refresh_unsaved_mark(AppState& state) {
    if (!state.lifecycle.saved_document_taken) take_first_baseline(state);
    if (!state.lifecycle.saved_document) {
        state.lifecycle.has_unsaved_changes = true;
        return;
    }
    const Document live = document_of(state);
    state.lifecycle.has_unsaved_changes = !(*state.lifecycle.saved_document == live);
    if (!state.lifecycle.has_unsaved_changes) adopt_equal_samples(state, live);
}

}  // namespace corvanta::app::project_io
