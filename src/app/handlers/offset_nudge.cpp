#include "app/handlers/offset_nudge.h"

#include <cmath>

#include "app/edits/telemetry_offsets.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::telemetry {

namespace {

void refresh_after(AppState& state) {
    refresh_export_range(state);
    rebuild_route_map_paths(state);
    refresh_training_stress_profile(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

// The synced clips are placed again along the ride, In/Out follow them and the playhead moves
// with the clip, switching the preview's player when it lands on another clip.
void nudge_clip_sync(AppState& state, ClipId id, double seconds) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::nudge_clip_sync(edit, id, seconds); });
    const auto* clip = state.find_clip(id);
    if (!clip) return;
    auto& tc = state.editor.timeline_canvas;
    const double in0 = state.document.in_point, out0 = state.document.out_point, duration0 = state.duration_seconds;
    const double old_start = clip->timeline_start;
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
    handlers::set_in_out(state.document, in, out);
    refresh_after(state);

    // The playhead moves with the clip.
    const auto* moved = state.find_clip(id);
    const double shift = moved ? moved->timeline_start - old_start : 0.0;
    const double target = std::fmin(std::fmax(0.0, state.playhead_time + shift), state.duration_seconds);
    state.playhead_time = target;
    overlay::select_clip_at_playhead(state);
    (void)playback::controls::seek_active_clip(state.playback, state.document, target, false, false);
    tc.set_playhead(target);
    refresh_overlay_canvas_at(state, target);
}

// The target is the editor's selected track, and the timeline's rows and the ride's averages follow.
void nudge_track_offset(AppState& state, double seconds) {
    const auto* target = offset_nudge_target(state);
    const auto id = target ? std::optional(target->id) : std::nullopt;
    const bool primary = target && target == effective_primary_entry(state.document);
    if (edit_document(state, [&](edits::DocumentEdit& edit) { return edits::nudge_track_offset(edit, id, primary, seconds); }))
        state.editor.timeline_canvas.set_legacy_telemetry_offset(state.document.telemetry_offset);
    refresh_timeline_rows(state);
    refresh_display_averaging(state);
    refresh_after(state);
}

}  // namespace

// Whole state: a synced clip's nudge moves the playhead and may switch the preview's player.
void nudge_offset(AppState& state, double seconds) {
    if (!std::isfinite(seconds)) return;  // the offset is stored in the project and must read back
    if (const auto* clip = nudged_clip(state)) return nudge_clip_sync(state, clip->id, seconds);
    nudge_track_offset(state, seconds);
}

}  // namespace corvanta::app::handlers::telemetry
