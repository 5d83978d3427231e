#include "app/handlers/playback.h"

#include <algorithm>
#include <cmath>

#include "app/edits/in_out_points.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/lens_checks.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/preview_fallback.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "core/log.h"

namespace corvanta::app::handlers::playback::platforms {

namespace {

// Whole state: the playhead, the active clip's player and the ruler move together.
void seek_sequence(AppState& state, double t) {
    state.playhead_time = t;
    // Out of a gap the playhead lands on the clip after it: the seek and the ruler follow it.
    overlay::select_clip_at_playhead(state);
    t = state.playhead_time;
    (void)controls::seek_active_clip(state.playback, state.document, t, false, false);
    state.editor.timeline_canvas.set_playhead(t);
    if (!state.playback.player && !state.document.track_manager.entries.empty()) controls::refresh_playhead_state(state, t);
}

// min/max that take the other value when one is not a number.
double clamp_range(double v, double lo, double hi) { return std::fmax(lo, std::fmin(v, hi)); }

// The points are limited to the timeline widget's span; what reads the range follows them.
// Whole state: the undo step, and the export range, route maps and ride profiles follow the points.
void set_in_out(AppState& state, void (*points)(edits::DocumentEdit&, const edits::InOutLimits&)) {
    const edits::InOutLimits limits{state.editor.timeline_canvas.video_duration, state.duration_seconds};
    edit_document(state, [&](edits::DocumentEdit& edit) { points(edit, limits); });
    refresh_export_range(state);
    rebuild_route_map_paths(state);
    refresh_training_stress_profile(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

// Whole state: without video the playhead runs on the telemetry clock and the readouts follow it.
void telemetry_tick(AppState& state) {
    if (!state.is_playing()) return;
    double t = state.playhead_time + 1.0 / 30.0;
    if (t >= state.duration_seconds) {
        t = state.duration_seconds;
        state.playback.state = PlaybackState::Paused;
    }
    state.playhead_time = t;
    state.editor.timeline_canvas.set_playhead(t);
    const auto now = state.now();
    if (now < state.playback.last_overlay_refresh ||
        now - state.playback.last_overlay_refresh < controls::kOverlayRefreshInterval ||
        state.document.track_manager.entries.empty())
        return;
    state.playback.last_overlay_refresh = now;
    refresh_playing_overlays(state, t);
}

// Whether a new picture shows exactly what the shown one does (a paused player redraws the same
// frame): keeping the shown buffer then keeps the window from redrawing.
bool shows_same_picture(const SharedVideoFrame& shown, const VideoFrame& next) {
    if (!shown || !shown->bgra || !next.bgra) return false;
    if (shown->width != next.width || shown->height != next.height || shown->position != next.position) return false;
    return shown->bgra == next.bgra || *shown->bgra == *next.bgra;
}

// Whole state: the player's picture, its events and its clock drive the playhead and the sync view.
void video_frame_tick(AppState& state) {
    if (!state.playback.player) return;
    // A player whose rendering failed for good stays silent; its clock and events still run.
    if (!state.playback.player->render_failure()) {
        auto frame = state.playback.player->render_frame();
        if (!frame) {
            handle_preview_render_failure(state, frame.error().message);
            return;
        }
        const bool paused = state.playback.player->paused();
        if (*frame && !(paused && **frame && shows_same_picture(state.playback.current_video_frame, ***frame)))
            state.playback.current_video_frame = std::move(**frame);
    }
    for (auto event : state.playback.player->poll_events()) {
        if (event == PlayerEvent::EndOfFile) {
            controls::advance_to_next_clip(state);
            return;
        }
        // A 360 recording whose check found nothing here is checked where playback met the error.
        if (event == PlayerEvent::DecodeError) reframe::playback_met_decode_error(state, state.playback.player->position());
    }
    // While the playhead is dragged the player's clock must not move it, but each seek that
    // arrives lets the latest position go, so the preview follows the drag.
    if (state.playback.is_scrubbing) {
        (void)controls::settle_arrived_seek(state);
        return;
    }
    (void)controls::playback_tick(state);
    sync::follow_playback(state);
}

}  // namespace

namespace {

using P = PlaybackMessage;

// One arm per playback message: a new alternative without its arm does not compile.
struct PlaybackRouter {
    AppState& state;

    Task operator()(const P::TogglePlayback&) { return controls::toggle_playback(state), Task::none(); }
    Task operator()(const P::SkipBackward&) {
        return seek_sequence(state, std::fmax(state.playhead_time - 10, 0.0)), Task::none();
    }
    Task operator()(const P::SkipForward&) {
        const double sum = state.playhead_time + 10;
        seek_sequence(state, std::isnan(sum) ? state.duration_seconds : std::fmin(sum, state.duration_seconds));
        return Task::none();
    }
    Task operator()(const P::JumpToStart&) { return seek_sequence(state, 0), Task::none(); }
    Task operator()(const P::JumpToEnd&) { return seek_sequence(state, state.duration_seconds), Task::none(); }
    // The readout becomes an input that takes the keyboard at once, its time selected, so a time
    // typed straight after the click replaces it and Enter goes there.
    Task operator()(const P::StartTimecodeEdit&) {
        state.editor.timecode_editing = true;
        state.editor.timecode_input = timecode_text(state.playhead_time);
        return Task::focus("header.timecode_input");
    }
    Task operator()(const P::TimecodeInputChanged& m) {
        state.editor.timecode_input = m.text;
        return Task::none();
    }
    Task operator()(const P::SubmitTimecode&) {
        const auto value = parse_timecode(state.editor.timecode_input);
        state.editor.timecode_editing = false;
        state.editor.timecode_input.clear();
        if (value) seek_sequence(state, clamp_range(*value, 0, state.duration_seconds));
        return Task::none();
    }
    Task operator()(const P::CancelTimecodeEdit&) {
        state.editor.timecode_editing = false;
        state.editor.timecode_input.clear();
        return Task::none();
    }
    Task operator()(const P::SetInPoint&) { return set_in_out(state, edits::set_in_point), Task::none(); }
    Task operator()(const P::SetOutPoint&) { return set_in_out(state, edits::set_out_point), Task::none(); }
    Task operator()(const P::ClearInPoint&) { return set_in_out(state, edits::clear_in_point), Task::none(); }
    Task operator()(const P::ClearOutPoint&) { return set_in_out(state, edits::clear_out_point), Task::none(); }
    Task operator()(const P::ClearInOutPoints&) { return set_in_out(state, edits::clear_in_out_points), Task::none(); }
    Task operator()(const P::TelemetryPlaybackTick&) { return telemetry_tick(state), Task::none(); }
    // Sent by controls that have nothing to do in the state they are drawn in.
    Task operator()(const P::Noop&) { return Task::none(); }
    Task operator()(const P::VideoFrameTick&) { return video_frame_tick(state), Task::none(); }
};

}  // namespace

// Whole state: play, seeks and ticks drive the players, the playhead and the preview's readouts.
Task handle_playback_message(AppState& state, PlaybackMessage message) { return visit(PlaybackRouter{state}, message); }

void show_clip_under_playhead(AppState& state) {
    const auto& playback = state.playback;
    if (state.is_playing() || playback.seek.in_flight || playback.is_scrubbing) return;
    const auto& clips = state.document.timeline.clips;
    if (clips.empty()) return;
    const auto t = state.playhead_time;
    const auto* under = timeline::clip_at_time(state.document.timeline, t);
    if (under && state.document.active_clip == under->id) {
        // The clip shown, moved on the timeline: its player must stand at the playhead's frame.
        const auto& player = playback.player;
        if (!player) return;
        const double fps = player->fps() > 0 ? player->fps() : 30.0;
        const double media = t - under->timeline_start + under->source_in_or_zero();
        if (std::fabs(player->position() - media) < 1.0 / fps + 1e-3) return;
    }
    // The playhead over another clip than the one shown, in a gap, or off the picture shown: as a
    // seek there.
    seek_sequence(state, t);
}

}  // namespace corvanta::app::handlers::playback::platforms
