// Telemetry offsets and trims dragged on the timeline, and the telemetry track rows.
#include <cmath>

#include "app/edits/telemetry_offsets.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/handlers/timeline_edits.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "core/log.h"

namespace corvanta::app::handlers::timeline {

namespace {

constexpr std::string_view kDebug = "timeline_debug";

// (s, e) limited to 0..d with the end never before the start.
std::pair<double, double> clamp_range(double s, double e, double d) {
    d = std::isfinite(d) ? std::fmax(d, 0.0) : 0.0;
    const double start = std::fmin(std::fmax(s, 0.0), d);
    return {start, std::fmin(std::fmax(e, start), d)};
}

// The telemetry bar of a single-track project, with its length.
std::optional<double> bar_duration(const EditorViewState& editor) {
    const auto& tc = editor.timeline_canvas;
    if (!tc.legacy_telemetry) return std::nullopt;
    return tc.telemetry_duration.value_or(0.0);
}

std::string entry_offsets(const Document& document) {
    std::string out;
    for (const auto& e : document.track_manager.entries)
        out += fmt::format("{}{}={}", out.empty() ? "" : ",", e.id.to_string(), e.offset_seconds);
    return out;
}

std::string primary_text(const Document& document) {
    const auto& id = document.track_manager.primary_track_id;
    return id ? id->to_string() : "none";
}

}  // namespace

namespace offset_and_trim {

// The widget keeps its own copy of the offset while it is dragged; the trace reads both.
// Whole state: the gesture's undo step, and the preview and its export range follow the offset.
void change_offset(AppState& state, double seconds) {
    const auto& tc = state.editor.timeline_canvas;
    log::debug(kDebug,
               "legacy timeline telemetry offset change previous_app_offset={} previous_canvas_offset={} new_offset={} "
               "active_id={} manager_offsets_before=[{}] position_seconds={} timeline_duration={} "
               "canvas_total_duration={} canvas_scroll_offset={} canvas_pixels_per_second={}",
               state.document.telemetry_offset, tc.telemetry_offset, seconds, primary_text(state.document),
               entry_offsets(state.document), state.playhead_time, corvanta::timeline::video_duration(state.document.timeline),
               tc.total_duration(), tc.scroll_offset, tc.pixels_per_second);
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_offset(edit, seconds); });
    state.editor.timeline_canvas.set_legacy_telemetry_offset(seconds);
    if (!state.document.track_manager.entries.empty()) refresh_overlay_canvas_at(state, state.playhead_time);
    refresh_export_range(state);
    log::debug(kDebug,
               "legacy timeline telemetry offset change applied app_telemetry_offset={} canvas_telemetry_offset={} "
               "manager_offsets_after=[{}] position_seconds={} canvas_total_duration={}",
               state.document.telemetry_offset, tc.telemetry_offset, entry_offsets(state.document), state.playhead_time,
               tc.total_duration());
}

// Limited to what the timeline widget spans; a move that leaves the range as it is (a handle
// pushed past the end) records no step.
// Whole state: the gesture's undo step, and the preview's export range follows the trim.
void trim_video(AppState& state, double start, double end) {
    auto& tc = state.editor.timeline_canvas;
    const auto [s, e] = clamp_range(start, end, tc.total_duration());
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::trim_video(edit, s, e); })) return;
    refresh_export_range(state);
}

// The single track's bar and its trim are the widget's: a move that trims nothing records no step.
// Whole state: the gesture's undo step, and the preview's export range follows the trim.
void trim_telemetry(AppState& state, double start, double end) {
    if (const auto d = bar_duration(state.editor)) {
        const auto [s, e] = clamp_range(start, end, *d);
        const auto& tc = state.editor.timeline_canvas;
        if (s == tc.telemetry_trim_start && e == tc.telemetry_trim_end) return;
        edit_document(state, [&](edits::DocumentEdit& edit) { edits::trim_telemetry(edit, s, e); });
        state.editor.timeline_canvas.set_telemetry_trim(s, e);
    }
    refresh_export_range(state);
}

}  // namespace offset_and_trim

namespace telemetry_tracks {

namespace {

ui::timeline::TelemetryTrackRow* find_row(EditorViewState& editor, const TelemetryTrackId& id) {
    for (auto& r : editor.timeline_canvas.telemetry_tracks)
        if (r.id == id) return &r;
    return nullptr;
}

std::string row_offsets(const EditorViewState& editor) {
    std::string out;
    for (const auto& r : editor.timeline_canvas.telemetry_tracks)
        out += fmt::format("{}{}={}", out.empty() ? "" : ",", r.id.to_string(), r.offset);
    return out;
}

bool is_primary(const Document& document, const TelemetryTrackId& id) { return document.track_manager.primary_track_id == id; }

}  // namespace

// A selection of the editor's: the track becomes the primary one (no undo step) and the inspector's.
// Whole state: the document's primary track changes, and the canvas drops its other selections.
void select_track(AppState& state, TelemetryTrackId track) {
    const bool changes = state.document.track_manager.primary_track_id != track;
    state.document.track_manager.primary_track_id = track;
    auto& tc = state.editor.timeline_canvas;
    // The picked ride is the one the readouts, the project offset and the export read from now on.
    if (changes) {
        handlers::telemetry::tracks::refresh_after_primary_change(state);
        tc.set_legacy_telemetry_offset(state.document.telemetry_offset);
    }
    tc.clear_cache();
    selection::clear_overlay_and_animation_selection(state);
    tc.selection.clear();
    state.editor.selected_clips.clear();
    state.editor.selected_clip = SelectedClip{SelectedClip::Kind::Telemetry, 0};
    state.editor.selected_telemetry_track = track;
}

// The dragged row keeps its place in the widget (the rows are not built again on each move) and
// the preview shows the sample the new offset gives.
// Whole state: the gesture's undo step, and the preview's readouts and drawing caches follow.
void change_track_offset(AppState& state, TelemetryTrackId track, double seconds) {
    auto& tc = state.editor.timeline_canvas;
    const auto* entry = state.document.track_manager.find(track);
    const auto* row = find_row(state.editor, track);
    log::debug(kDebug,
               "telemetry track offset change track_id={} previous_entry_offset={} previous_canvas_offset={} new_offset={} "
               "active_id={} app_telemetry_offset={} canvas_telemetry_offset={} position_seconds={} "
               "timeline_duration={} canvas_total_duration={}",
               track.to_string(), entry ? entry->offset_seconds : 0.0, row ? row->offset : 0.0, seconds,
               primary_text(state.document), state.document.telemetry_offset, tc.telemetry_offset, state.playhead_time,
               corvanta::timeline::video_duration(state.document.timeline), tc.total_duration());
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_track_offset(edit, track, seconds); });
    if (auto* r = find_row(state.editor, track)) r->offset = seconds;
    tc.clear_cache();
    refresh_overlay_canvas_at(state, state.playhead_time);
    state.overlay_canvas.caches.clear_all();
    if (is_primary(state.document, track)) tc.set_legacy_telemetry_offset(seconds);
    log::debug(kDebug,
               "telemetry track offset change applied track_id={} new_offset={} app_telemetry_offset={} "
               "canvas_telemetry_offset={} manager_offsets=[{}] canvas_track_offsets=[{}] canvas_total_duration={}",
               track.to_string(), seconds, state.document.telemetry_offset, tc.telemetry_offset, entry_offsets(state.document),
               row_offsets(state.editor), tc.total_duration());
}

// What moves is read from the widget's row, and from the single track's bar for the primary track.
// Whole state: the gesture's undo step, taken only when the widget's row or bar moves.
void trim_track(AppState& state, TelemetryTrackId track, double start, double end) {
    auto& tc = state.editor.timeline_canvas;
    auto* row = find_row(state.editor, track);
    const auto row_trim = row ? std::optional(clamp_range(start, end, row->duration)) : std::nullopt;
    const auto d = is_primary(state.document, track) ? bar_duration(state.editor) : std::nullopt;
    const auto bar_trim = d ? std::optional(clamp_range(start, end, *d)) : std::nullopt;
    // A move that trims nothing (the release repeats the trim) records no step.
    const bool row_moves = row_trim && *row_trim != std::pair{row->trim_start, row->trim_end};
    const bool bar_moves = bar_trim && *bar_trim != std::pair{tc.telemetry_trim_start, tc.telemetry_trim_end};
    if (!row_moves && !bar_moves) return;
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::trim_track(edit, track, row_trim); });
    if (row_trim) {
        row->trim_start = row_trim->first;
        row->trim_end = row_trim->second;
        tc.clear_cache();
    }
    if (bar_trim) tc.set_telemetry_trim(bar_trim->first, bar_trim->second);
}

}  // namespace telemetry_tracks

}  // namespace corvanta::app::handlers::timeline
