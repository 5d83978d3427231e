// Edits of the clip list: reorder, move and drag, split, replace, remove and flips.
#include <chrono>
#include <cmath>

#include "app/handlers/audio.h"
#include "app/handlers/decode_errors.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/timeline_edits.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_import.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/tasks/file_dialogs.h"
#include "core/log.h"
#include "timeline/operations.h"
#include "timeline/video_fps.h"

namespace corvanta::app::handlers::timeline {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::timeline::clips";
// The shortest In/Out range the timeline's handles allow.
constexpr double kMinimumRange = 0.1;
}  // namespace

void refresh_clip_list(AppState& state, double duration, bool move_playhead) {
    state.duration_seconds = duration;
    auto& tc = state.editor.timeline_canvas;
    // A range that spanned the whole timeline spans the new one; the user's own In/Out stays,
    // limited to what the timeline still covers (and whole again once nothing of it is left).
    const bool whole = !(state.document.in_point > 0.0) && !(state.document.out_point < tc.video_duration);
    const double in = std::fmin(std::fmax(state.document.in_point, 0.0), duration);
    const double out = std::fmin(state.document.out_point, duration);
    tc.set_video_duration(duration);
    if (whole || !(out - in >= kMinimumRange))
        handlers::set_in_out(state, 0.0, duration);
    else
        handlers::set_in_out(state, in, out);
    tc.set_clips(state.document.timeline.clips);
    tc.set_groups(state.document.timeline.groups);
    tc.set_active_clip(state.document.active_clip);
    if (move_playhead) tc.set_playhead(state.playhead_time);
    tc.clear_cache();
    refresh_export_range(state);
    // The player opened ahead may now belong to a clip that no longer follows the active one; a
    // drag step that changed nothing for it must not reopen a file.
    if (state.playback.next_player_clip != overlay::clip_after_active(state)) {
        release_player_in_background(state.playback.next_player);
        state.playback.next_player_clip.reset();
    }
    if (!state.is_playing()) overlay::preload_next_clip_player(state);
}

}  // namespace corvanta::app::handlers::timeline

namespace corvanta::app::handlers::timeline::clips {

namespace {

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

void ease_flip(AppState& state, std::string_view key, bool on) {
    state.editor.ui_animations.ease_to(key, on ? 1.0f : 0.0f, on ? 0.0f : 1.0f);
}

template <class Member>
void flip_one(AppState& state, ClipId id, const char* label, std::string_view key, Member member) {
    undo::push_undo_snapshot(state, label);
    auto* clip = corvanta::timeline::find_clip(state.document.timeline, id);
    if (!clip) return;
    clip->*member = !(clip->*member);
    ease_flip(state, key, clip->*member);
    state.editor.timeline_canvas.set_clips(state.document.timeline.clips);
    // The preview shows the clip as it will export.
    playback::controls::mirror_open_players(state);
}

template <class Member>
void flip_all(AppState& state, const char* label, std::string_view key, Member member) {
    auto& clips = state.document.timeline.clips;
    if (clips.empty()) return;
    undo::push_undo_snapshot(state, label);
    bool all_on = true;
    for (const auto& c : clips) all_on = all_on && c.*member;
    for (auto& c : clips) c.*member = !all_on;
    ease_flip(state, key, !all_on);
    state.editor.timeline_canvas.set_clips(clips);
    // The preview shows the clip as it will export.
    playback::controls::mirror_open_players(state);
}

// The piece after a split is the same recording: it keeps the camera's recording time (of its own
// first frame) and how the clip synced. The recorded place is where the first piece begins, so it
// stays with that piece only.
void give_second_piece_its_records(AppState& state, ClipId first) {
    const auto& clips = state.document.timeline.clips;
    std::size_t i = 0;
    while (i < clips.size() && clips[i].id != first) ++i;
    if (i + 1 >= clips.size()) return;
    const auto& a = clips[i];
    const auto& b = clips[i + 1];
    if (const auto meta = state.document.clip_metadata.find(first); meta != state.document.clip_metadata.end()) {
        project_io::ClipMetadata copy;
        copy.stored_has_embedded_gps = meta->second.stored_has_embedded_gps;
        if (meta->second.recording_time) {
            const double later = b.source_in_or_zero() - a.source_in_or_zero();
            copy.recording_time = *meta->second.recording_time +
                                  std::chrono::duration_cast<json::DateTime::duration>(std::chrono::duration<double>(later));
        }
        state.document.clip_metadata[b.id] = copy;
    }
    if (const auto sync = state.document.clip_sync_status.find(first); sync != state.document.clip_sync_status.end())
        state.document.clip_sync_status[b.id] = sync->second;
}

}  // namespace

void reorder_clip(AppState& state, ClipId clip, std::size_t index) {
    undo::push_undo_snapshot(state, "Reorder Clips");
    corvanta::timeline::operations::move_clip_to_index(state.document.timeline, clip, index);
    follow_playhead(state);
    refresh(state);
}

void move_clip(AppState& state, ClipId clip, double time) {
    undo::push_undo_snapshot(state, "Move Clip");
    corvanta::timeline::operations::move_clip_to_time(state.document.timeline, clip, time);
    follow_playhead(state);
    refresh(state);
}

void begin_clip_drag(AppState& state) {
    if (!state.lifecycle.continuous_edit_snapshot_taken) {
        undo::push_undo_snapshot(state, "Move Clip");
        state.lifecycle.continuous_edit_snapshot_taken = true;
    }
    state.editor.timeline_canvas.clear_cache();
}

void drag_clip(AppState& state, ClipId clip, bool reorder, std::size_t index, double time) {
    if (reorder)
        corvanta::timeline::operations::move_clip_to_index(state.document.timeline, clip, index);
    else
        corvanta::timeline::operations::move_clip_to_time(state.document.timeline, clip, time);
    follow_playhead(state);
    refresh(state);
}

void split_clip_at_playhead(AppState& state) {
    const auto* clip = corvanta::timeline::clip_at_time(state.document.timeline, state.playhead_time);
    if (!clip) return;
    const ClipId first = clip->id;
    undo::push_undo_snapshot(state, "Split Clip");
    if (!corvanta::timeline::operations::split_clip(state.document.timeline, first, state.playhead_time)) return;
    give_second_piece_its_records(state, first);
    refresh(state);
    notices::set_notice(state, "Clip split", NoticeKind::Success);
}

Task request_replace_clip(AppState& state, ClipId clip) {
    app::video_loading::pause_for_dialog(state);
    return tasks::dialog_task<Message>(tasks::replace_clip_video_dialog(), [clip](std::optional<Path> path) {
        return Message::Timeline{TimelineMessage{TimelineMessage::ReplaceClipChosen{std::move(path), clip}}};
    });
}

void apply_replacement_clip(AppState& state, std::optional<Path> path, ClipId id) {
    const auto* current = path ? corvanta::timeline::find_clip(state.document.timeline, id) : nullptr;
    if (!current) return;
    // The clip as it will be: the new file, with its rotation and mirroring as the user left them.
    corvanta::timeline::Clip replaced = *current;
    replaced.path = *path;
    auto player = overlay::open_clip_player(state, replaced);
    if (!player) {
        notices::set_notice(state, fmt::format("Couldn't open \"{}\" as a video", path->filename().string()), NoticeKind::Error);
        return;
    }
    // The step is taken when the file answers: a cancelled dialog leaves nothing to undo.
    undo::push_undo_snapshot(state, "Replace Clip");
    auto* clip = corvanta::timeline::find_clip(state.document.timeline, id);
    clip->path = *path;
    clip->filename = path->has_filename() ? path->filename().string() : "Unknown";
    clip->resolution = {player->width(), player->height()};
    clip->fps = corvanta::timeline::fps::valid_fps_or_fallback(player->fps(), "video_pipeline").fps;
    // The kept start must lie inside the new file, and the clip never runs past the file's end.
    const double length = std::isfinite(player->duration()) ? std::fmax(player->duration(), 0.0) : 0.0;
    if (clip->source_in && !(*clip->source_in < length)) clip->source_in.reset();
    clip->duration = std::fmax(length - clip->source_in_or_zero(), 0.0);
    if (clip->source_out && *clip->source_out > length) clip->source_out = length;
    corvanta::timeline::operations::recompute_positions(state.document.timeline);
    if (state.playback.next_player_clip == id) {  // opened on the old file
        release_player_in_background(state.playback.next_player);
        state.playback.next_player_clip.reset();
    }
    if (state.document.active_clip == id) {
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

void request_remove_clip(AppState& state, ClipId id) {
    if (const auto* clip = state.find_clip(id)) state.editor.pending_clip_removal = PendingClipRemoval{clip->filename, id};
}

void cancel_remove_clip(AppState& state) { state.editor.pending_clip_removal.reset(); }

void remove_clip(AppState& state, ClipId id) {
    undo::push_undo_snapshot(state, "Remove Clip");
    state.editor.pending_clip_removal.reset();
    if (!corvanta::timeline::operations::remove_clip(state.document.timeline, id)) return;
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

void flip_horizontal(AppState& state, ClipId clip) {
    flip_one(state, clip, "Flip Horizontal", "video.flip_horizontal", &corvanta::timeline::Clip::flip_horizontal);
}

void flip_vertical(AppState& state, ClipId clip) {
    flip_one(state, clip, "Flip Vertical", "video.flip_vertical", &corvanta::timeline::Clip::flip_vertical);
}

void flip_all_horizontal(AppState& state) {
    flip_all(state, "Flip All Horizontal", "video.flip_all_horizontal", &corvanta::timeline::Clip::flip_horizontal);
}

void flip_all_vertical(AppState& state) {
    flip_all(state, "Flip All Vertical", "video.flip_all_vertical", &corvanta::timeline::Clip::flip_vertical);
}

}  // namespace corvanta::app::handlers::timeline::clips
