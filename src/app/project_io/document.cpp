/*
 * Compares the live document with an earlier one by turning both into the record a save would
 * write and comparing the tracks' samples apart from it, which is quick while the buffers are
 * still shared. Undo steps (DocumentCopy) and the unsaved mark (SavedDocument) go through the same
 * two comparisons. The mark rests on three lifecycle values that change together: the saved
 * document, whether a baseline was taken, and the flag itself. refresh_unsaved_mark takes the
 * first baseline if there is none yet and then works the flag out anew, while the mark_document
 * functions replace the baseline.
 */
#include "app/project_io/document.h"

#include "app/handlers/undo.h"
#include "app/project_io/apply_project.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "compositor/overlay_records/kelvo_records.h"

namespace corvanta::app::project_io {

namespace {

// Both sides of a comparison pass through here, so a field cleared below never counts as a
// difference.
project::Project marked_record(const Document& document, const RecordSurroundings& around) {
    project::Project r = build_project(document, around, Samples::LeftOut);
    r.created_at = {};
    r.modified_at = {};
    r.project_path.reset();
    r.name.clear();
    r.timeline.last_position = 0.0;
    r.timeline.active_clip_id.reset();
    return r;
}

// The newest undo step's copy (`held_of` picks it from the step's document) when the live value
// still equals it, else a copy of its own.
template <typename T, typename Held>
std::shared_ptr<const T> shared_unchanged(const AppState& state, const T& live, Held held_of) {
    // Compared by value but returned by pointer: steps in a row that leave a part alone all hold
    // one copy of it.
    if (const UndoSnapshot* newest = state.lifecycle.undo_manager.newest(); newest && newest->document)
        if (const std::shared_ptr<const T>& held = held_of(*newest->document); held && *held == live) return held;
    return std::make_shared<const T>(live);
}

// Calls `f` on every track's samples the document holds (the tracks, those before a merge, the
// single track) in that order, until it answers false.
template <typename F>
bool each_held_sample(const Document& d, F f) {
    for (const auto& e : d.track_manager.entries)
        if (!f(e.track.points)) return false;
    if (d.pre_merge_snapshot)
        for (const auto& e : d.pre_merge_snapshot->entries)
            if (!f(e.track.points)) return false;
    return !d.telemetry_track || f(d.telemetry_track->points);
}

std::vector<telemetry::PointBuffer> held_samples(const Document& d) {
    std::vector<telemetry::PointBuffer> out;
    each_held_sample(d, [&](const telemetry::PointBuffer& p) {
        out.push_back(p);
        return true;
    });
    return out;
}

// Walks both lists in step. The bound is tested before `saved[i++]`, so a live document with more
// tracks ends the walk as different, and the final count catches one with fewer: three saved
// against two live leaves i at 2, not 3.
template <typename Same>
bool same_held_samples(const std::vector<telemetry::PointBuffer>& saved, const Document& live, Same same) {
    std::size_t i = 0;
    const bool all =
        each_held_sample(live, [&](const telemetry::PointBuffer& p) { return i < saved.size() && same(saved[i++], p); });
    return all && i == saved.size();
}

bool shared(const telemetry::PointBuffer& a, const telemetry::PointBuffer& b) { return a.shares_with(b); }

// Equal samples in other buffers: the saved document takes the live ones, so the next
// comparisons are by identity again.
void adopt_equal_samples(AppState& state) {
    if (!state.lifecycle.saved_document || state.lifecycle.saved_document->shares_samples_with(state)) return;
    // The saved document is const and may have other holders, so a changed copy takes its place
    // instead of an edit to the shared one.
    auto adopted = std::make_shared<SavedDocument>(*state.lifecycle.saved_document);
    adopted->samples = held_samples(state.document);
    state.lifecycle.saved_document = std::move(adopted);
}

// `saved_document` must be set before this is called, as it is dereferenced at once.
void set_mark(AppState& state) {
    state.lifecycle.has_unsaved_changes = !writes_same(*state.lifecycle.saved_document, state);
    if (!state.lifecycle.has_unsaved_changes) adopt_equal_samples(state);
}

}  // namespace

project::Project marked_record(const AppState& state) { return marked_record(state.document, surroundings_of(state)); }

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
    // The limit lives in the editor state, not in the document, so the copy carries it for
    // writes_same to rebuild its record with.
    d.range_limit = range.video_duration;
    return d;
}

bool writes_same(const DocumentCopy& copy, const AppState& live) {
    // A copy lacking one of its shared parts counts as different; the dereferences below rely on
    // this.
    if (!copy.timeline || !copy.tracks || !copy.overlay) return false;
    // The copy with what undo leaves as it is taken from the live document (every part given: a
    // default overlay would build the default layout).
    const Document before{copy.undone, static_cast<const DocumentOutsideUndo&>(live.document), *copy.timeline, *copy.tracks,
                          *copy.overlay};
    if (!same_held_samples(held_samples(before), live.document, same_samples)) return false;
    RecordSurroundings around = surroundings_of(live);
    const project::Project now = marked_record(live.document, around);
    // Replaced only after `now` is built: with a limit of 60 in the copy and 90 live, each record
    // is built with its own. Set earlier, both would use 60 and the change could not show.
    around.range_limit = copy.range_limit;
    return json::same_record(marked_record(before, around), now);
}

bool undoes_nothing(const DocumentCopy& copy, const AppState& live) {
    return copy.undone.segment_theme == live.document.segment_theme && writes_same(copy, live);
}

SavedDocument saved_document_of(const AppState& state) { return {marked_record(state), held_samples(state.document)}; }

bool writes_same(const SavedDocument& saved, const AppState& live) {
    // The live record is built only once the samples match.
    return same_held_samples(saved.samples, live.document, same_samples) && json::same_record(saved.record, marked_record(live));
}

bool SavedDocument::shares_samples_with(const AppState& live) const { return same_held_samples(samples, live.document, shared); }

void mark_document_saved(AppState& state) {
    state.lifecycle.saved_document = std::make_shared<const SavedDocument>(saved_document_of(state));
    state.lifecycle.saved_document_taken = true;
    state.lifecycle.has_unsaved_changes = false;
}

void mark_document_saved(AppState& state, std::shared_ptr<const SavedDocument> saved) {
    state.lifecycle.saved_document = std::move(saved);
    state.lifecycle.saved_document_taken = true;
    // The document may have been edited while the save ran, so the flag is worked out by
    // comparison, not simply cleared.
    set_mark(state);
}

// No saved document but the taken flag set means that no file holds this work:
// refresh_unsaved_mark then keeps the mark on and does not take a first baseline over it.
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

namespace {

// The demo's clip and ride both in, alone, and the clip synced to the ride: the demo as opened.
bool demo_landed(const AppState& state) {
    const auto& demo = *state.lifecycle.demo_opening;
    const auto& clips = state.document.timeline.clips;
    const auto& tracks = state.document.track_manager.entries;
    // `demo_opening` must be set here. A sync still running counts as not landed, since its result
    // would otherwise arrive after the baseline and show as an edit.
    if (clips.size() != 1 || tracks.size() != 1 || clips[0].path != demo.clip || !state.auto_sync.idle()) return false;
    const auto* file = std::get_if<telemetry::ProjectTelemetryTrackSource::File>(&tracks[0].source.kind);
    return file && Path(file->path) == demo.ride;
}

}  // namespace

void refresh_unsaved_mark(AppState& state) {
    if (!state.lifecycle.saved_document_taken) take_first_baseline(state);
    if (state.lifecycle.demo_opening && demo_landed(state)) {
        // Cleared so that this happens once; later edits are compared with the landed demo, not
        // taken into the baseline.
        state.lifecycle.demo_opening.reset();
        mark_document_saved(state);
        return;
    }
    if (!state.lifecycle.saved_document) {
        state.lifecycle.has_unsaved_changes = true;
        return;
    }
    set_mark(state);
}

void change_outside_edits(AppState& state, const std::function<void()>& change) {
    const auto& saved = state.lifecycle.saved_document;
    // Judged before the change runs, because afterwards the change itself would count as a
    // difference. It compares afresh, since the flag is only as recent as its last update.
    const bool as_saved = state.lifecycle.saved_document_taken && saved && writes_same(*saved, state);
    change();
    if (as_saved) mark_document_saved(state);
}

}  // namespace corvanta::app::project_io
