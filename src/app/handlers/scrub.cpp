#include "app/handlers/scrub.h"

#include <cmath>

#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"

namespace corvanta::app::handlers::timeline_scrub {

namespace {

double limit(const EditorViewState& editor, double t) {
    if (std::isnan(t)) return 0.0;
    return std::fmax(0.0, std::fmin(t, editor.timeline_canvas.video_duration));
}

// Makes the clip under the playhead active; out of a gap that moves the playhead onto the clip
// after it, and the ruler and the readouts go with it: they show the instant the picture shows.
void select_clip_under_playhead(AppState& state) {
    const double before = state.playhead_time;
    overlay::select_clip_at_playhead(state);
    if (state.playhead_time == before) return;
    state.editor.timeline_canvas.set_playhead(state.playhead_time);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

void send_seek(AppState& state, double target) {
    state.playhead_time = target;
    select_clip_under_playhead(state);
    state.playback.seek.in_flight = true;
    state.playback.seek.in_flight_target = state.playhead_time;
    if (playback::controls::seek_active_clip(state.playback, state.document, state.playhead_time, state.playback.is_scrubbing,
                                             true)) {
        state.playback.seek.in_flight = false;
        state.playback.seek.in_flight_target.reset();
    }
}

}  // namespace

// Whole state: the playhead moves, the player seeks and the preview's readouts follow.
void scrub_to(AppState& state, double t) {
    state.playback.is_scrubbing = true;
    t = limit(state.editor, t);
    state.playback.seek.pending_target = t;
    state.playhead_time = t;
    state.editor.timeline_canvas.set_playhead(t);
    refresh_overlay_canvas_at(state, t);
    if (!state.playback.seek.in_flight) {
        state.playback.seek.pending_target.reset();
        send_seek(state, t);
    }
}

void settle_scrub_seek(AppState& state) {
    const auto target = state.playback.seek.in_flight_target;
    state.playback.seek.in_flight_target.reset();
    state.playback.seek.in_flight = false;
    if (const auto pending = state.playback.seek.pending_target; pending && target) {
        state.playback.seek.pending_target.reset();
        // A small last move still goes when it lands on another frame: the pointer may rest
        // there, and the picture must be the one under the playhead.
        if (std::fabs(*pending - *target) > 0.05 || !playback::controls::same_picture(state.document, *pending, *target))
            send_seek(state, *pending);
    }
    if (state.playback.seek.resume_after) {
        state.playback.seek.resume_after = false;
        if (state.playback.player) state.playback.player->set_paused(false);
    }
}

// Whole state: the playhead lands, the player seeks and resumes if playing, and the readouts follow.
void end_scrub(AppState& state, std::optional<double> t) {
    state.playback.is_scrubbing = false;
    if (!t) return;
    const double target = limit(state.editor, *t);
    if (std::fabs(target - state.playhead_time) > 0.001) {
        state.playhead_time = target;
        state.editor.timeline_canvas.set_playhead(target);
    }
    state.playback.seek.pending_target.reset();
    select_clip_under_playhead(state);
    overlay::preload_next_clip_player(state);
    state.playback.seek.in_flight = true;
    state.playback.seek.in_flight_target = state.playhead_time;
    (void)playback::controls::seek_active_clip(state.playback, state.document, state.playhead_time, true, false);
    if (state.is_playing() && state.playback.player) state.playback.player->set_paused(false);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

}  // namespace corvanta::app::handlers::timeline_scrub
