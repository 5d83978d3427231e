#include "app/handlers/offset_nudge.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::telemetry {

namespace {

using corvanta::telemetry::TelemetryTrackEntry;

TelemetryTrackEntry* entry_with(AppState& state, const std::optional<TelemetryTrackId>& id) {
    if (!id) return nullptr;
    for (auto& e : state.document.track_manager.entries)
        if (e.id == *id) return &e;
    return nullptr;
}

// The clip the inspector shows when it is synced to the ride by a time of its own.
timeline::Clip* synced_selected_clip(AppState& state) {
    const auto& sel = state.editor.selected_clip;
    if (!sel || sel->kind != SelectedClip::Kind::Video) return nullptr;
    for (auto& c : state.document.timeline.clips)
        if (c.id == sel->id) return c.telemetry_sync_time ? &c : nullptr;
    return nullptr;
}

void refresh_after(AppState& state) {
    refresh_export_range(state);
    rebuild_route_map_paths(state);
    refresh_training_stress_profile(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

void nudge_clip_sync(AppState& state, timeline::Clip& clip, double seconds) {
    const double sync = std::fmax(0.0, *clip.telemetry_sync_time + seconds);
    undo::push_undo_snapshot(state, "Nudge clip sync");
    const ClipId id = clip.id;
    clip.telemetry_sync_time = sync;
    auto& tc = state.editor.timeline_canvas;
    const double in0 = state.document.in_point, out0 = state.document.out_point, duration0 = state.duration_seconds;
    const double old_start = clip.timeline_start;
    const double old_first = state.document.timeline.clips.empty() ? 0.0 : state.document.timeline.clips.front().timeline_start;

    sync::reposition_synced_clips(state);

    // In and Out follow the content when they covered all of it; otherwise they stay put.
    const double content = tc.total_duration();
    const auto limit = [](double v, double lo, double hi) { return std::fmin(std::fmax(v, lo), std::fmax(hi, lo)); };
    double in = 0, out = 0;
    if (std::fabs(out0 - duration0) < 0.001 && (in0 <= 0.001 || std::fabs(in0 - old_first) < 0.001)) {
        in =
            limit(state.document.timeline.clips.empty() ? 0.0 : state.document.timeline.clips.front().timeline_start, 0, content);
        out = limit(state.duration_seconds, in, content);
    } else {
        in = limit(in0, 0, content);
        out = limit(out0, in, content);
    }
    handlers::set_in_out(state, in, out);
    refresh_after(state);

    // The playhead moves with the clip.
    const auto* moved = state.find_clip(id);
    const double shift = moved ? moved->timeline_start - old_start : 0.0;
    const double target = std::fmin(std::fmax(0.0, state.playhead_time + shift), state.duration_seconds);
    state.playhead_time = target;
    overlay::select_clip_at_playhead(state);
    (void)playback::controls::seek_active_clip(state, target, false, false);
    tc.set_playhead(target);
    refresh_overlay_canvas_at(state, target);
}

void nudge_track_offset(AppState& state, double seconds) {
    undo::push_undo_snapshot(state, "Nudge Offset");
    const auto* target = offset_nudge_target(state);
    auto* entry = target ? entry_with(state, target->id) : nullptr;
    if (!entry) {
        state.document.telemetry_offset += seconds;
        state.editor.timeline_canvas.set_legacy_telemetry_offset(state.document.telemetry_offset);
    } else {
        // The entry's offset is what the preview, the export and the saved project read; the
        // project offset mirrors the primary track's, as a dragged track row does.
        entry->offset_seconds += seconds;
        move_pre_merge_tracks(state, entry->id, seconds);
        if (entry == effective_primary_entry(state)) {
            state.document.telemetry_offset = entry->offset_seconds;
            state.editor.timeline_canvas.set_legacy_telemetry_offset(state.document.telemetry_offset);
        }
    }
    refresh_timeline_rows(state);
    refresh_display_averaging(state);
    refresh_after(state);
}

}  // namespace

void nudge_offset(AppState& state, double seconds) {
    if (!std::isfinite(seconds)) return;  // the offset is stored in the project and must read back
    if (auto* clip = synced_selected_clip(state)) return nudge_clip_sync(state, *clip, seconds);
    nudge_track_offset(state, seconds);
}

// The shared pre-merge set is never edited in place (undo steps hold it): a copy replaces it.
void move_pre_merge_tracks(AppState& state, const TelemetryTrackId& id, double seconds) {
    if (!state.document.tracks_merged || !state.document.pre_merge_snapshot || seconds == 0 || !std::isfinite(seconds)) return;
    auto tracks = std::make_shared<corvanta::telemetry::TrackManager>(*state.document.pre_merge_snapshot);
    const bool outside_merge =
        std::any_of(tracks->entries.begin(), tracks->entries.end(), [&](const TelemetryTrackEntry& e) { return e.id == id; });
    for (auto& e : tracks->entries)
        if (outside_merge ? e.id == id : e.enabled) e.offset_seconds += seconds;
    state.document.pre_merge_snapshot = std::move(tracks);
}

}  // namespace corvanta::app::handlers::telemetry
