#include "app/project_io/document.h"

#include "app/handlers/undo.h"
#include "app/project_io/apply_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "compositor/overlay_records/kelvo_records.h"

namespace corvanta::app::project_io {

namespace {

// The newest undo step's copy (`held_of` picks it from the step's document) when the live value
// still equals it, else a copy of its own.
template <typename T, typename Held>
std::shared_ptr<const T> shared_unchanged(const AppState& state, const T& live, Held held_of) {
    if (const UndoSnapshot* newest = state.lifecycle.undo_manager.newest(); newest && newest->document)
        if (const std::shared_ptr<const T>& held = held_of(*newest->document); held && *held == live) return held;
    return std::make_shared<const T>(live);
}

// A save writes the clips and groups, not the id counters.
bool same_timeline(const timeline::Timeline& a, const timeline::Timeline& b) {
    return a.clips == b.clips && a.groups == b.groups;
}

bool shares_tracks(const telemetry::TrackManager& a, const telemetry::TrackManager& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (!a.entries[i].track.points.shares_with(b.entries[i].track.points)) return false;
    return true;
}

// Equal samples in other buffers: the saved document takes the live ones, so the next
// comparisons are by identity again.
void adopt_equal_samples(AppState& state) {
    if (!state.lifecycle.saved_document || state.lifecycle.saved_document->shares_samples_with(state)) return;
    state.lifecycle.saved_document = std::make_shared<const SavedDocument>(saved_document_of(state));
}

void set_mark(AppState& state) {
    state.lifecycle.has_unsaved_changes = !writes_same(*state.lifecycle.saved_document, state);
    if (!state.lifecycle.has_unsaved_changes) adopt_equal_samples(state);
}

}  // namespace

DocumentCopy copy_document(AppState& state) { return copy_document(state, handlers::undo::shared_tracks(state)); }

DocumentCopy copy_document(const AppState& state, std::shared_ptr<const telemetry::TrackManager> tracks) {
    DocumentCopy d;
    d.undone = state.document;
    d.timeline = shared_unchanged(
        state, state.document.timeline, [](const DocumentCopy& h) -> const auto& { return h.timeline; });
    d.tracks = std::move(tracks);
    d.overlay = shared_unchanged(
        state, state.document.overlay, [](const DocumentCopy& h) -> const auto& { return h.overlay; });
    const auto& range = state.editor.timeline_canvas;
    d.range_limit = range.video_duration;
    return d;
}

bool writes_same(const DocumentCopy& copy, const AppState& live) {
    const auto& range = live.editor.timeline_canvas;
    return app::writes_same(copy.undone, live.document) && copy.timeline &&
           same_timeline(*copy.timeline, live.document.timeline) && copy.tracks &&
           app::writes_same(*copy.tracks, live.document.track_manager) && copy.overlay &&
           *copy.overlay == live.document.overlay &&
           saved_range(copy.undone.in_point, copy.undone.out_point, copy.range_limit) ==
               saved_range(live.document.in_point, live.document.out_point, range.video_duration);
}

SavedDocument::SavedDocument() = default;
SavedDocument::SavedDocument(const SavedDocument&) = default;
SavedDocument::SavedDocument(SavedDocument&&) noexcept = default;
SavedDocument& SavedDocument::operator=(const SavedDocument&) = default;
SavedDocument& SavedDocument::operator=(SavedDocument&&) noexcept = default;
SavedDocument::~SavedDocument() = default;

SavedDocument saved_document_of(AppState& state) {
    SavedDocument s;
    s.copy = std::make_shared<const DocumentCopy>(copy_document(state));
    s.outside = state.document;
    s.left_sidebar_width = state.editor.left_sidebar_width;
    s.right_sidebar_width = state.editor.right_sidebar_width;
    s.audio_volume = state.playback.audio_volume;
    s.audio_muted = state.playback.audio_muted;
    return s;
}

bool writes_same(const SavedDocument& saved, const AppState& live) {
    return saved.left_sidebar_width == live.editor.left_sidebar_width &&
           saved.right_sidebar_width == live.editor.right_sidebar_width && saved.audio_volume == live.playback.audio_volume &&
           saved.audio_muted == live.playback.audio_muted && saved.copy && writes_same(*saved.copy, live) &&
           app::writes_same(saved.outside, saved.copy->undone, live.document);
}

bool SavedDocument::shares_samples_with(const AppState& live) const {
    const auto& d = live.document;
    if (!copy || !copy->tracks || !shares_tracks(*copy->tracks, d.track_manager)) return false;
    const auto& single = copy->undone.telemetry_track;
    if (single.has_value() != d.telemetry_track.has_value()) return false;
    return !single || single->points.shares_with(d.telemetry_track->points);
}

void mark_document_saved(AppState& state) {
    state.lifecycle.saved_document = std::make_shared<const SavedDocument>(saved_document_of(state));
    state.lifecycle.saved_document_taken = true;
    state.lifecycle.has_unsaved_changes = false;
}

void mark_document_saved(AppState& state, std::shared_ptr<const SavedDocument> saved) {
    state.lifecycle.saved_document = std::move(saved);
    state.lifecycle.saved_document_taken = true;
    set_mark(state);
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
    set_mark(state);
}

}  // namespace corvanta::app::project_io
