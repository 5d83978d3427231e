#include "app/handlers/undo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/document/document_copy.h"
#include "app/handlers/camera.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/document_views.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/project_io/document.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "core/log.h"
#include "menu/native_menu.h"

namespace corvanta::app::handlers::undo {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::undo";

// The cached copy stands for the live tracks when they hold the same entries with the same
// settings (every member a restore brings back, not only what a save writes) and the very same
// samples (a changed sample is a changed buffer, copied on write), and the same active, primary
// and speed-source track.
bool same_entry_shape(const corvanta::telemetry::TelemetryTrackEntry& a, const corvanta::telemetry::TelemetryTrackEntry& b) {
    return a.id == b.id && a.name == b.name && a.source == b.source && a.offset_seconds == b.offset_seconds &&
           a.enabled == b.enabled && a.drift_correction == b.drift_correction && a.color == b.color &&
           a.capabilities == b.capabilities && a.rider_id == b.rider_id && a.trim == b.trim &&
           a.track.recording_start == b.track.recording_start && a.track.sport == b.track.sport &&
           a.track.points.shares_with(b.track.points);
}

bool cache_matches(const corvanta::telemetry::TrackManager& cached, const corvanta::telemetry::TrackManager& live) {
    return cached.active_track_id == live.active_track_id && cached.primary_track_id == live.primary_track_id &&
           cached.speed_source_track_id == live.speed_source_track_id &&
           std::equal(cached.entries.begin(), cached.entries.end(), live.entries.begin(), live.entries.end(), same_entry_shape);
}

// A copy of the tracks for the history: their samples are shared, so it costs the entries' settings.
std::shared_ptr<const corvanta::telemetry::TrackManager> tracks_copy(const corvanta::telemetry::TrackManager& live) {
    return std::make_shared<const corvanta::telemetry::TrackManager>(live);
}

// What the route map and the ride sparklines are drawn from: the effective primary track (its
// points are never edited in place, so its ends stand for them) and the FTP and maximum heart rate.
struct RouteInputs {
    std::optional<corvanta::telemetry::TelemetryTrackId> track;
    std::size_t points = 0;
    std::optional<corvanta::telemetry::TelemetryPoint> first, last;
    std::vector<std::size_t> gaps;
    std::optional<std::uint16_t> ftp;
    std::optional<std::uint8_t> max_hr;
    bool operator==(const RouteInputs&) const = default;
};

RouteInputs route_inputs(const Document& document) {
    RouteInputs r;
    r.ftp = document.overlay.ftp;
    r.max_hr = document.overlay.max_hr;
    const auto* e = effective_primary_entry(document);
    if (!e) return r;
    const auto& p = e->track.points;
    r.track = e->id;
    r.points = p.size();
    if (!p.empty()) r.first = p.front(), r.last = p.back();
    r.gaps = e->track.gaps;
    return r;
}

// What the derived profiles are built from besides the route inputs: every track's place on the
// timeline, the active track, the rider thresholds, the power settings and the export range start.
struct DerivedInputs {
    RouteInputs route;
    std::optional<corvanta::telemetry::TelemetryTrackId> active;
    std::vector<std::pair<double, bool>> placements;  // offset, enabled
    std::vector<std::optional<corvanta::telemetry::TelemetryDriftCorrection>> drifts;
    std::optional<std::uint16_t> cp;
    std::optional<std::uint32_t> w_prime;
    std::optional<std::int8_t> max_hr_offset;
    // Include-zeros setting, then the scopes of the five power readouts, kind-wide and per element.
    bool include_zeros = false;
    std::vector<std::optional<compositor::style::CumulativeScope>> scopes;
    double range_start = 0.0;
    bool operator==(const DerivedInputs&) const = default;
};

DerivedInputs derived_inputs(const Document& document) {
    DerivedInputs d;
    d.route = route_inputs(document);
    const auto& tm = document.track_manager;
    if (const auto* a = tm.active_entry()) d.active = a->id;
    for (const auto& e : tm.entries) {
        d.placements.emplace_back(e.offset_seconds, e.enabled);
        d.drifts.push_back(e.drift_correction);
    }
    const auto& c = document.overlay;
    d.cp = c.cp;
    d.w_prime = c.w_prime;
    d.max_hr_offset = c.max_hr_offset;
    const auto& st = c.styles;
    d.include_zeros = st.average_power_include_zeros;
    d.scopes = {st.average_power_scope, st.normalized_power_scope, st.tss_scope, st.kilojoules_scope, st.variability_index_scope};
    for (const auto& e : c.layout.elements)
        d.scopes.insert(d.scopes.end(), {e.style.average_power_scope, e.style.normalized_power_scope, e.style.tss_scope,
                                         e.style.kilojoules_scope, e.style.variability_index_scope});
    d.range_start = document.in_point;
    return d;
}

double timeline_duration(const Document& document) {
    if (!document.timeline.clips.empty() && document.timeline.clips.back().end() >= 0.01)
        return document.timeline.clips.back().end();
    double best = 0;
    for (const auto& e : document.track_manager.entries)
        if (auto d = e.track.duration_seconds()) {
            const double v = std::fmax(e.offset_seconds, 0.0) + *d;
            if (std::isfinite(v)) best = std::fmax(best, v);
        }
    if (document.track_manager.entries.empty() && document.telemetry_track)
        if (auto d = document.telemetry_track->duration_seconds()) best = *d + std::fmax(document.telemetry_offset, 0.0);
    return best;
}

}  // namespace

std::shared_ptr<const corvanta::telemetry::TrackManager> shared_tracks(AppState& state) {
    if (!state.lifecycle.undo_tracks_cache || !cache_matches(*state.lifecycle.undo_tracks_cache, state.document.track_manager))
        state.lifecycle.undo_tracks_cache = tracks_copy(state.document.track_manager);
    return state.lifecycle.undo_tracks_cache;
}

namespace {

UndoSnapshot capture_with_tracks(AppState& state, std::string label,
                                 std::shared_ptr<const corvanta::telemetry::TrackManager> tracks) {
    return {std::move(label), std::make_shared<const DocumentCopy>(project_io::copy_document(state, std::move(tracks))),
            state.playhead_time};
}

void push(AppState& state, UndoSnapshot snapshot) {
    log::debug(kTarget, "push undo snapshot");
    // The gesture's first step holds the document as it was before it.
    if (!state.lifecycle.open_undo_step)
        state.lifecycle.open_undo_step = ProjectLifecycleState::OpenUndoStep{snapshot.document, 0};
    ++state.lifecycle.open_undo_step->pushes;
    state.lifecycle.undo_manager.push(std::move(snapshot));
    // Any other edit ends a slider gesture: its next move is a step of its own.
    state.editor.style_edit.fill_opacity_window = {};
    state.editor.style_edit.effect_intensity_window = {};
    refresh_undo_redo_menu(state.lifecycle);
}

}  // namespace

UndoSnapshot capture_snapshot(AppState& state, std::string label) {
    return capture_with_tracks(state, std::move(label), shared_tracks(state));
}

namespace {

// What a restore compares against to skip rebuilding: taken before the live tracks may move out.
struct RestoreInputs {
    RouteInputs route;
    DerivedInputs derived;
};

RestoreInputs restore_inputs(const Document& document) { return {route_inputs(document), derived_inputs(document)}; }

void restore_with(AppState& state, const DocumentCopy& s, const RestoreInputs& before) {
    const RouteInputs& route_before = before.route;
    const DerivedInputs& derived_before = before.derived;
    auto& c = state.overlay_canvas;
    if (s.overlay) state.document.overlay = *s.overlay;
    show_overlay_settings(state);  // the refreshes below read the canvas
    if (s.timeline) state.document.timeline = *s.timeline;
    playback::controls::reconcile_open_players(state);  // the preview plays the restored clips
    const auto* primary_before = effective_primary_entry(state.document);
    const auto primary_id_before = primary_before ? std::optional(primary_before->id) : std::nullopt;
    if (s.tracks) {
        // Live tracks that still match the very copy being restored need no copying back.
        const bool unchanged =
            s.tracks == state.lifecycle.undo_tracks_cache && cache_matches(*s.tracks, state.document.track_manager);
        if (!unchanged) state.document.track_manager = *s.tracks;  // shares the samples; the snapshot stays immutable
        state.lifecycle.undo_tracks_cache = s.tracks;
    }
    static_cast<DocumentUndone&>(state.document) = s.undone;
    // Another ride came back (an import undone): the timeline's single-track row follows it, as a
    // reopen would fill it.
    const auto* primary_after = effective_primary_entry(state.document);
    if ((primary_after ? std::optional(primary_after->id) : std::nullopt) != primary_id_before)
        telemetry::tracks::install_primary_copies(state);

    // Rebuilding the route and sparklines of a long ride is the dearest part of an undo: only when
    // what they are drawn from changed.
    if (route_inputs(state.document) != route_before) rebuild_route_map_paths(state);
    if (derived_inputs(state.document) != derived_before) refresh_all_derived_profiles(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
    c.invalidate();

    // The user's range survives the undo, limited to what the restored timeline still covers; a
    // range over the whole timeline spans the restored one, as a reopen of its save would.
    const double duration = timeline_duration(state.document);
    state.duration_seconds = duration;
    auto& tc = state.editor.timeline_canvas;
    tc.set_video_duration(duration);
    if (!saved_range(s.undone.in_point, s.undone.out_point, s.range_limit)) {
        set_in_out(state.document, 0.0, duration);
    } else {
        const double in = std::fmax(0.0, std::fmin(s.undone.in_point, duration));
        set_in_out(state.document, in, std::fmax(in, std::fmin(s.undone.out_point, duration)));
    }
    refresh_timeline_rows(state);
    refresh_export_range(state);
}

// The tracks of the snapshot taken just before an undo or redo replaces the live state: the cached
// copy when it still stands for them, else a copy (sharing the samples).
std::shared_ptr<const corvanta::telemetry::TrackManager> tracks_for_swap(const ProjectLifecycleState& lifecycle,
                                                                         const Document& document) {
    if (lifecycle.undo_tracks_cache && cache_matches(*lifecycle.undo_tracks_cache, document.track_manager))
        return lifecycle.undo_tracks_cache;
    return tracks_copy(document.track_manager);
}

// Undo and Redo: the live state goes onto the other stack and the popped snapshot comes back.
template <typename Step>
void step(AppState& state, const std::string& label, Step&& take) {
    const RestoreInputs before = restore_inputs(state.document);
    auto restored = take(capture_with_tracks(state, label, tracks_for_swap(state.lifecycle, state.document)));
    if (!restored) return;
    ++state.lifecycle.restores;
    const auto& copy = restored->document;
    // A clip edit taken back (or made again) puts the playhead where it stood for that edit: the
    // players the restore opens and the readouts it shows are of that moment.
    if (copy && copy->timeline && !(*copy->timeline == state.document.timeline))
        state.playhead_time = std::fmax(0.0, restored->playhead);
    if (copy) restore_with(state, *copy, before);
    if (state.playhead_time > state.duration_seconds) state.playhead_time = state.duration_seconds;
    state.editor.timeline_canvas.set_playhead(state.playhead_time);
    camera::refresh_camera_lane(state);  // the camera selection may name a Shot that is gone
    // A passing notice tells of the edit just taken back (or of the state before it).
    notices::close_passing_notice(state);
    show_document(state);
}

}  // namespace

void push_undo_snapshot(AppState& state, std::string label) { push(state, capture_snapshot(state, std::move(label))); }

void push_undo_snapshot_of_tracks(AppState& state, std::string label,
                                  std::shared_ptr<const corvanta::telemetry::TrackManager> tracks) {
    push(state, capture_with_tracks(state, std::move(label), std::move(tracks)));
}

void close_undo_gesture(AppState& state) {
    auto open = std::move(state.lifecycle.open_undo_step);
    state.lifecycle.open_undo_step.reset();
    if (!open) return;
    if (!open->before || !project_io::undoes_nothing(*open->before, state)) {
        state.lifecycle.undo_manager.confirm();
        return;
    }
    log::debug(kTarget, "dropping {} undo step(s) that changed nothing", open->pushes);
    state.lifecycle.undo_manager.discard_last(open->pushes);
    // The gesture's next move, if it goes on, is a step again.
    state.lifecycle.continuous_edit_snapshot_taken = false;
    state.editor.style_edit.fill_opacity_window = {};
    state.editor.style_edit.effect_intensity_window = {};
    refresh_undo_redo_menu(state.lifecycle);
}

void keep_through_history(AppState& state, const StepLessChange& change) {
    // Copies that share a part share its rewritten copy: the history stays as compact as it was.
    std::map<const DocumentCopy*, std::shared_ptr<const DocumentCopy>> documents;
    std::map<const compositor::layout::OverlaySettings*, std::shared_ptr<const compositor::layout::OverlaySettings>> overlays;
    const auto rewrite = [&](const std::shared_ptr<const DocumentCopy>& d) -> std::shared_ptr<const DocumentCopy> {
        if (!d) return d;
        auto& done = documents[d.get()];
        if (done) return done;
        auto copy = std::make_shared<DocumentCopy>(*d);
        compositor::layout::OverlaySettings overlay = d->overlay ? *d->overlay : compositor::layout::OverlaySettings{};
        change(copy->undone, overlay);
        if (d->overlay) {
            auto& shared = overlays[d->overlay.get()];
            if (!shared)
                shared = overlay == *d->overlay ? d->overlay
                                                : std::make_shared<const compositor::layout::OverlaySettings>(std::move(overlay));
            copy->overlay = shared;
        }
        done = std::move(copy);
        return done;
    };
    state.lifecycle.undo_manager.rewrite_documents(rewrite);
    // The open gesture's first step is one of those just rewritten.
    if (auto& open = state.lifecycle.open_undo_step; open && open->before) open->before = rewrite(open->before);
}

bool open_step_changed_clips(const AppState& state) {
    const auto& open = state.lifecycle.open_undo_step;
    return open && open->before && open->before->timeline && !(*open->before->timeline == state.document.timeline);
}

void start_history_after_import(ProjectLifecycleState& lifecycle) {
    lifecycle.open_undo_step.reset();
    lifecycle.undo_manager.clear();
    refresh_undo_redo_menu(lifecycle);
}

// Whole state: the restored document is shown again in every view.
void undo(AppState& state) {
    close_undo_gesture(state);
    log::debug("timeline_debug", "undo requested");
    if (!state.lifecycle.undo_manager.can_undo()) return;
    log::debug(kTarget, "Undo");
    step(state, *state.lifecycle.undo_manager.undo_label(),
         [&](UndoSnapshot live) { return state.lifecycle.undo_manager.undo(std::move(live)); });
}

// Whole state: the restored document is shown again in every view.
void redo(AppState& state) {
    close_undo_gesture(state);
    log::debug("timeline_debug", "redo requested");
    if (!state.lifecycle.undo_manager.can_redo()) return;
    log::debug(kTarget, "Redo");
    step(state, *state.lifecycle.undo_manager.redo_label(),
         [&](UndoSnapshot live) { return state.lifecycle.undo_manager.redo(std::move(live)); });
}

}  // namespace corvanta::app::handlers::undo

namespace corvanta::app {

void refresh_undo_redo_menu(ProjectLifecycleState& lifecycle) {
    menu::NativeMenu* bar = menu::installed_menu();
    if (!bar) return;
    const auto& u = lifecycle.undo_manager;
    menu::set_undo_redo_items(*bar, u.can_undo(), u.can_redo(), u.undo_label(), u.redo_label());
}

}  // namespace corvanta::app
