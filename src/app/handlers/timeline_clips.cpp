// Edits of the clip list: reorder, move and drag, split, replace, remove and flips.
#include <cmath>

#include "app/edits/clip_edits.h"
#include "app/handlers/audio.h"
#include "app/handlers/decode_errors.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/timeline_edits.h"
#include "app/handlers/video_import.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/tasks/file_dialogs.h"
#include "core/log.h"
#include "core/shown_name.h"
#include "timeline/operations.h"

namespace corvanta::app::handlers::timeline::clips {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::timeline::clips";

// After a clip edit: duration, the widget's clips with In/Out reset to the whole timeline, the
// export range, and the preloaded player kept only while its clip still follows the active one
// (a fresh one is opened unless playing). `move_playhead` hands the playhead over too.
void refresh_clip_list(AppState& state, double duration, bool move_playhead = true) {
    handlers::follow_timeline_length(state, duration);
    auto& tc = state.editor.timeline_canvas;
    tc.set_clips(state.document.timeline.clips);
    tc.set_groups(state.document.timeline.groups);
    tc.set_active_clip(state.document.active_clip);
    if (move_playhead) tc.set_playhead(state.playhead_time);
    tc.clear_cache();
    refresh_export_range(state);
    // The player opened ahead may now belong to a clip that no longer follows the active one; a
    // drag step that changed nothing for it must not reopen a file.
    if (state.playback.next_player_clip != overlay::clip_after_active(state.document)) {
        release_player_in_background(state.playback.next_player);
        state.playback.next_player_clip.reset();
    }
    if (!state.is_playing()) overlay::preload_next_clip_player(state);
}

void refresh(AppState& state) { refresh_clip_list(state, corvanta::timeline::video_duration(state.document.timeline)); }

// Keeps the preview frame where it was after the active clip moved on the timeline.
void follow_playhead(AppState& state) {
    if (!state.document.active_clip || !state.playback.player) return;
    const auto* clip = state.find_clip(*state.document.active_clip);
    if (!clip) return;
    state.playhead_time = clip->timeline_start + std::fmax(0.0, state.playback.player->position() - clip->source_in_or_zero());
}

void close_all_players(AppState& state) {
    for (auto* slot : {&state.playback.player, &state.playback.next_player, &state.playback.retired_player}) {
        if (*slot) (*slot)->set_paused(true);
        release_player_in_background(*slot);
    }
    state.playback.next_player_clip.reset();
    state.playback.state = PlaybackState::Paused;
    state.document.active_clip.reset();
    state.active_video_path.reset();
    state.playback.current_video_frame.reset();
    state.playback.is_scrubbing = false;
    state.playback.seek = {};
}

}  // namespace

// After each clip edit the editor follows with the playhead, the players and the timeline's span.
// Whole state: the playhead and the preview's players follow the moved clips.
void reorder_clip(AppState& state, ClipId clip, std::size_t index) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::reorder_clip(edit, clip, index); });
    follow_playhead(state);
    refresh(state);
}

// Whole state: the playhead and the preview's players follow the moved clip.
void move_clip(AppState& state, ClipId clip, double time) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::move_clip(edit, clip, time); });
    // The clip now starts at the playhead, which stays there: following the frame shown would
    // carry the playhead past the clip's start, and the next press would move the clip again.
    refresh(state);
}

// Whole state: the gesture's undo step; the widget draws the drag itself and is asked to again.
void begin_clip_drag(AppState& state) {
    edit_document(state, [](edits::DocumentEdit& edit) { edits::begin_clip_drag(edit); });
    state.editor.timeline_canvas.clear_cache();
}

// Whole state: the playhead and the preview's players follow the dragged clip.
void drag_clip(AppState& state, ClipId clip, bool reorder, std::size_t index, double time) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::drag_clip(edit, clip, reorder, index, time); });
    follow_playhead(state);
    refresh(state);
}

// Whole state: the timeline's span and players follow, and the split is told in a notice.
void split_clip_at_playhead(AppState& state) {
    if (!edit_document(state, [](edits::DocumentEdit& edit) { return edits::split_clip_at_playhead(edit); })) return;
    refresh(state);
    notices::set_notice(state, "Clip split", NoticeKind::Success);
}

// Whole state: a file dialog, which pauses playback while it is open.
Task request_replace_clip(AppState& state, ClipId clip) {
    app::video_loading::pause_for_dialog(state.playback);
    return tasks::dialog_task<Message>(tasks::replace_clip_video_dialog(), [clip](std::optional<Path> path) {
        return Message::Timeline{TimelineMessage{TimelineMessage::ReplaceClipChosen{std::move(path), clip}}};
    });
}

// The new file is opened as a player first: what it tells is the clip's new size, rate and
// length, and it becomes the preview's player when the clip is the active one.
// Whole state: opens a player, and a file that is no video is told in a notice.
void apply_replacement_clip(AppState& state, std::optional<Path> path, ClipId id) {
    const auto* current = path ? corvanta::timeline::find_clip(state.document.timeline, id) : nullptr;
    if (!current) return;
    // The clip as it will be: the new file, with its rotation and mirroring as the user left them.
    corvanta::timeline::Clip replaced = *current;
    replaced.path = *path;
    auto player = overlay::open_clip_player(state, replaced);
    if (!player) {
        notices::set_notice(state, fmt::format("Couldn't open \"{}\" as a video", shown_name(path->filename().native())),
                            NoticeKind::Error);
        return;
    }
    // The step is taken when the file answers: a cancelled dialog leaves nothing to undo.
    const edits::ReplacementVideo video{*path, player->width(), player->height(), player->fps(), player->duration()};
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::replace_clip_video(edit, id, video); });
    const auto* clip = corvanta::timeline::find_clip(state.document.timeline, id);
    if (state.playback.next_player_clip == id) {  // opened on the old file
        release_player_in_background(state.playback.next_player);
        state.playback.next_player_clip.reset();
    }
    if (clip && state.document.active_clip == id) {
        release_player_in_background(state.playback.player);
        state.playback.player = std::move(*player);
        (void)state.playback.player->seek(std::fmax(state.playhead_time - clip->timeline_start, 0.0) + clip->source_in_or_zero());
        audio::apply_audio_to_player(state);
        overlay::apply_active_clip_video_info(state);
    } else {
        release_player_in_background(player);
    }
    refresh_clip_list(state, corvanta::timeline::video_duration(state.document.timeline), false);
}

void request_remove_clip(EditorViewState& editor, const Document& document, ClipId id) {
    if (const auto* clip = corvanta::timeline::find_clip(document.timeline, id))
        editor.pending_clip_removal = PendingClipRemoval{clip->filename, id};
}

void cancel_remove_clip(EditorViewState& editor) { editor.pending_clip_removal.reset(); }

// Removing the active clip closes its players and opens the first clip left; a timeline left
// without video stays as long as the telemetry.
// Whole state: closes and opens the preview's players and moves the playhead.
void remove_clip(AppState& state, ClipId id) {
    const bool removed = edit_document(state, [&](edits::DocumentEdit& edit) { return edits::remove_clip(edit, id); });
    state.editor.pending_clip_removal.reset();
    if (!removed) return;
    auto& clips = state.document.timeline.clips;
    if (state.document.active_clip == id || clips.empty()) {
        close_all_players(state);
        if (!clips.empty()) {
            const auto& first = clips.front();
            state.playhead_time = first.timeline_start;
            if (auto player = overlay::open_clip_player(state, first)) {
                state.playback.player = std::move(*player);
                state.playback.player->set_paused(true);
                state.document.active_clip = first.id;
                (void)state.playback.player->seek(first.source_in_or_zero());
                audio::apply_audio_to_player(state);
                overlay::apply_active_clip_video_info(state);
            }
        } else {
            state.playback.state = PlaybackState::Stopped;
            state.playhead_time = 0;
        }
    }
    double duration = corvanta::timeline::video_duration(state.document.timeline);
    const bool has_telemetry = !state.document.track_manager.entries.empty() || state.document.telemetry_track;
    // Without video the timeline stays as long as the telemetry.
    if (duration < 0.01 && has_telemetry) {
        double telemetry = state.document.track_manager.combined_duration_seconds().value_or(0.0);
        if (state.document.track_manager.entries.empty() && state.document.telemetry_track)
            telemetry = state.document.telemetry_track->duration_seconds().value_or(0.0);
        if (std::isfinite(telemetry)) duration = std::fmax(duration, telemetry);
    }
    refresh_clip_list(state, duration);
}

// The preview shows a flipped clip as it will export.
// Whole state: the open players show the flip.
void flip_horizontal(AppState& state, ClipId clip) {
    if (edit_document(state, [&](edits::DocumentEdit& edit) { return edits::flip_horizontal(edit, clip); }))
        playback::controls::mirror_open_players(state.playback, state.document);
}

// Whole state: the open players show the flip.
void flip_vertical(AppState& state, ClipId clip) {
    if (edit_document(state, [&](edits::DocumentEdit& edit) { return edits::flip_vertical(edit, clip); }))
        playback::controls::mirror_open_players(state.playback, state.document);
}

// Whole state: the open players show the flips.
void flip_all_horizontal(AppState& state) {
    if (edit_document(state, [](edits::DocumentEdit& edit) { return edits::flip_all_horizontal(edit); }))
        playback::controls::mirror_open_players(state.playback, state.document);
}

// Whole state: the open players show the flips.
void flip_all_vertical(AppState& state) {
    if (edit_document(state, [](edits::DocumentEdit& edit) { return edits::flip_all_vertical(edit); }))
        playback::controls::mirror_open_players(state.playback, state.document);
}

}  // namespace corvanta::app::handlers::timeline::clips
