/*
 * Keeps the preview's player, the active clip, the playhead and the telemetry overlays in step,
 * with AppState as the shared state. While a clip is open, its player is the clock: each tick
 * reads the player's position, turns it into a timeline position, moves the playhead there and
 * hands over to the next clip near the end. A second player can be opened ahead so that a handover
 * is a swap. Seeks stay in flight across ticks until the player arrives, so the tick settles them
 * before it trusts the position. After a timeline replacement, the players are matched to the
 * clips again.
 */
#include "app/handlers/playback_controls.h"

#include <cmath>

#include "app/handlers/audio.h"
#include "app/handlers/decode_errors.h"
#include "app/handlers/refresh.h"
#include "app/handlers/scrub.h"
#include "app/handlers/steer.h"
#include "app/handlers/tilemap.h"
#include "app/handlers/video_import.h"
#include "app/player/media_probe.h"
#include "app/player/player_flips.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "core/log.h"
#include "timeline/telemetry_time.h"
#include "timeline/timeline.h"

namespace corvanta::app::handlers::playback {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::playback";

// The start belongs to the clip and the end does not: with clips 0 to 5 and 5 to 8, x = 5 gives
// the second one. Null means a gap or a position outside the clips. The pointer goes into the
// document's clip list, so it must not be kept across a change of that list.
const timeline::Clip* clip_under(const Document& document, double x) {
    for (const auto& c : document.timeline.clips)
        if (c.timeline_start <= x && x < c.end()) return &c;
    return nullptr;
}

bool has_telemetry(const Document& document) { return !document.track_manager.entries.empty() || document.telemetry_track; }

// Hands the old player to the background release before the slot is filled again. The audio
// settings are applied last because they have to reach the new player.
void replace_active_player(AppState& state, VideoPlayer player) {
    release_player_in_background(state.playback.player);
    state.playback.player = std::move(player);
    audio::apply_audio_to_player(state);
}

}  // namespace

}  // namespace corvanta::app::handlers::playback

namespace corvanta::app::handlers::playback::telemetry {

// The export maps its clips through the same anchors.
double telemetry_time_at(const Document& document, double x) {
    return timeline::telemetry_time_at(document.timeline, x, document.telemetry_offset);
}

std::optional<corvanta::telemetry::TelemetryPoint> telemetry_sample_at(const Document& document, double x) {
    const auto& tm = document.track_manager;
    // A clip synced to a track of its own is tried first. If that track is gone, or has no point
    // at the computed time, the lookup goes on to the document-wide mapping below.
    if (const auto* clip = clip_under(document, x); clip && clip->telemetry_sync_time && clip->telemetry_sync_track_id) {
        if (const auto* entry = tm.find(corvanta::telemetry::TelemetryTrackId{clip->telemetry_sync_track_id->bytes})) {
            // The time since the clip's start is added to the synced time and the track's offset:
            // sync time 100, clip start 20, x = 25 and offset 2 give 107.
            const double t = *clip->telemetry_sync_time + std::fmax(0.0, x - clip->timeline_start) + entry->offset_seconds;
            if (auto p = tm.merged_point_for_track(entry->id, t, x)) return p;
        }
    }
    // Once the track manager has entries its answer is final, even an empty one; the single track
    // below is read only when there are no entries.
    if (!tm.entries.empty()) return tm.merged_point_at(telemetry_time_at(document, x));
    if (document.telemetry_track)
        return document.telemetry_track->sample_at(telemetry_time_at(document, x) - document.telemetry_offset);
    return std::nullopt;
}

}  // namespace corvanta::app::handlers::playback::telemetry

namespace corvanta::app::handlers::overlay {

// Touches neither the player slots nor the active clip, so each caller decides what a failed open
// means: selecting and preloading return early, while advancing stops playback.
std::optional<VideoPlayer> open_clip_player(AppState& state, const timeline::Clip& clip) {
    // A project opened before any import has no opener yet: the program's player serves it.
    if (!state.playback.open_player) state.playback.open_player = app::video_loading::default_player_opener();
    const auto flips = player::player_flips(clip);
    auto opened = state.playback.open_player({.path = clip.path.string(),
                                              .rotation = clip.rotation,
                                              .software_decode = state.playback.software_decode,
                                              .flip_horizontal = flips.horizontal,
                                              .flip_vertical = flips.vertical});
    if (!opened) {
        log::warn(playback::kTarget, "could not open a player for {}: {}", clip.path.filename().string(), opened.error().message);
        project::record_decode_error(state, opened.error().message, clip.path);
        return std::nullopt;
    }
    // reconcile_open_players compares this path with the clip's path to tell whether the player
    // still shows the right file.
    opened->set_source_path(clip.path.string());
    return std::move(*opened);
}

// Copies the size the open player reports into the clip and the canvas, so it must run after both
// the player and the active clip have been switched. Without either it does nothing.
void apply_active_clip_video_info(AppState& state) {
    if (!state.document.active_clip || !state.playback.player) return;
    auto* clip = const_cast<timeline::Clip*>(state.find_clip(*state.document.active_clip));
    if (!clip) return;
    clip->resolution = {state.playback.player->width(), state.playback.player->height()};
    // Serves reconcile_open_players as the fallback for a player that carries no source path.
    state.active_video_path = clip->path;
    state.video_width = clip->resolution.width;
    set_canvas_video_size(state, clip->resolution.width, clip->resolution.height);
}

// May move the playhead: out of a gap to the start of the next clip with a length, or from past
// the end to just before the last clip's end. The canvas playhead is not updated here, so the
// caller has to pass the new time on.
void select_clip_at_playhead(AppState& state) {
    if (state.document.timeline.clips.empty()) return;
    const timeline::Clip* clip = nullptr;
    // At most two moves: out of a gap, then onto the clip found there. A clip of no length can
    // never hold the playhead, so it is never made active.
    for (int attempt = 0; attempt < 3 && !clip; ++attempt) {
        clip = playback::clip_under(state.document, state.playhead_time);
        if (clip || attempt == 2) break;
        const timeline::Clip* later = nullptr;
        for (const auto& c : state.document.timeline.clips)
            if (c.timeline_start > state.playhead_time && c.duration > 0) {
                later = &c;
                break;
            }
        // The third lookup is for a very short last clip. With one from 5 to 5.004 and the
        // playhead at 9, the first move goes to 4.994, which is before the clip; the second goes
        // to its start at 5, where the last lookup finds it.
        if (later)
            state.playhead_time = later->timeline_start;
        else if (state.playhead_time > 0 && state.document.timeline.clips.back().duration > 0)
            state.playhead_time = state.document.timeline.clips.back().end() - 0.01;
        else
            return;
    }
    if (!clip || clip->duration <= 0) return;
    // Returns even when no player is open for that clip. A caller that needs the player reopened
    // must clear active_clip first, as reconcile_open_players does.
    if (state.document.active_clip == clip->id) return;
    // Timeline to media time: a clip at 10 with in-point 3 and the playhead at 12 gives 5.
    const double media = std::fmax(state.playhead_time - clip->timeline_start, 0.0) + clip->source_in_or_zero();
    if (state.playback.next_player && state.playback.next_player_clip == clip->id) {
        VideoPlayer p = std::move(*state.playback.next_player);
        // A moved-from optional still holds a value, so without the reset the slot would go on
        // counting as filled.
        state.playback.next_player.reset();
        state.playback.next_player_clip.reset();
        playback::replace_active_player(state, std::move(p));
    } else {
        release_player_in_background(state.playback.next_player);
        state.playback.next_player_clip.reset();
        auto opened = open_clip_player(state, *clip);
        // The active clip is set only after the player is open, so a failure here leaves the
        // previous player and active clip paired.
        if (!opened) return;
        playback::replace_active_player(state, std::move(*opened));
    }
    state.document.active_clip = clip->id;
    (void)state.playback.player->seek(media);
    overlay::apply_active_clip_video_info(state);
    state.editor.timeline_canvas.set_active_clip(state.document.active_clip);
}

std::optional<corvanta::timeline::ClipId> clip_after_active(const Document& document) {
    if (!document.active_clip) return std::nullopt;
    const auto& clips = document.timeline.clips;
    // Writing i + 1 < size, not i < size - 1, keeps an empty list from wrapping the unsigned count
    // around. An active id that is no longer in the list gives none.
    for (std::size_t i = 0; i + 1 < clips.size(); ++i)
        if (clips[i].id == *document.active_clip) return clips[i + 1].id;
    return std::nullopt;
}

void preload_next_clip_player(AppState& state) {
    if (!state.playback.player) return;
    const auto next_id = clip_after_active(state.document);
    // Both the player and its id must match, so repeated calls for the same next clip do not open
    // the file again.
    if (!next_id || (state.playback.next_player && state.playback.next_player_clip == next_id)) return;
    const auto* next = state.find_clip(*next_id);
    auto opened = open_clip_player(state, *next);
    if (!opened) return;
    opened->set_paused(true);
    if (next->source_in_or_zero() > 0) (void)opened->seek(next->source_in_or_zero());
    // The old player is released only once the new one has opened, which is what keeps the slot
    // intact on failure.
    release_player_in_background(state.playback.next_player);
    state.playback.next_player = std::move(*opened);
    state.playback.next_player_clip = next_id;
}

}  // namespace corvanta::app::handlers::overlay

namespace corvanta::app::handlers::playback::controls {

double end_of_clip_threshold(double fps) {
    // At 30 fps this is 0.05 + 0.005 = 0.055 s. At 120 fps, 0.0175 is raised to 0.02; at 10 fps,
    // 0.155 is cut to 0.08. A frame rate of zero counts as 1 and also ends at 0.08.
    const double t = 1.5 / std::fmax(fps, 1.0) + 0.005;
    return std::fmin(std::fmax(t, 0.02), 0.08);
}

void toggle_playback_only(AppState& state);

// Whole state: ends a steering take, and plays or pauses the player or the telemetry clock.
void toggle_playback(AppState& state) {
    // Playing or pausing ends a steering take and keeps what it recorded.
    steer::commit_steer_take(state, true);
    toggle_playback_only(state);
    // Asked after the toggle, so steering stops when the toggle paused or could not start, and
    // goes on when playback began.
    if (!state.is_playing()) steer::stop_steering(state, true);
}

void toggle_playback_only(AppState& state) {
    // Without a player the telemetry clock runs against duration_seconds. With a duration of zero
    // the restart test below would hold at once, so the length is first rebuilt from the last
    // clip's end or, failing that, from the longest telemetry track.
    if (!state.playback.player && state.duration_seconds < 0.01) {
        double candidate = state.document.timeline.clips.empty() ? 0.0 : state.document.timeline.clips.back().end();
        if (candidate < 0.01) {
            for (const auto& e : state.document.track_manager.entries)
                if (auto d = e.track.duration_seconds()) {
                    // A positive offset lengthens the timeline and a negative one does not shorten
                    // it: a track of 120 s with offset 30 counts as 150, with offset -30 as 120.
                    const double v = *d + std::fmax(e.offset_seconds, 0.0);
                    if (std::isfinite(v) && (v > candidate || std::isnan(candidate))) candidate = v;
                }
        }
        if (candidate > state.duration_seconds) {
            log::info("play_debug", "repaired zero playback duration from timeline content before play");
            state.duration_seconds = candidate;
            state.editor.timeline_canvas.set_video_duration(candidate);
            handlers::set_in_out(state.document, 0, candidate);
        }
    }
    if (!state.playback.player) {
        if (!has_telemetry(state.document)) {
            log::warn("play_debug", "TogglePlayback NO-OP: no video AND no telemetry. clip_count={}",
                      state.document.timeline.clips.size());
            return;
        }
        if (state.playback.state == PlaybackState::Playing) {
            state.playback.state = PlaybackState::Paused;
            return;
        }
        // Play within the last 0.1 s starts over from 0, since there would be next to nothing left
        // to run.
        if (state.playhead_time >= state.duration_seconds - 0.1) {
            state.playhead_time = 0;
            state.editor.timeline_canvas.set_playhead(0);
            if (!state.document.track_manager.entries.empty()) refresh_playhead_state(state, 0);
        }
        state.playback.state = PlaybackState::Playing;
        return;
    }
    const bool was_paused = state.playback.player->paused();
    if (was_paused) overlay::preload_next_clip_player(state);  // no file opens while playing
    state.playback.player->set_paused(!was_paused);
    state.playback.state = was_paused ? PlaybackState::Playing : PlaybackState::Paused;
    log::info("play_debug", "video branch taken — set_paused called was_paused={}", was_paused);
}

// With a clip at 0, in-point 0 and 30 fps, position 2.05 is frame 61.5, so the result is 61 / 30 =
// 2.033. A position before the clip gives the frame of its in-point. Without a usable frame rate
// the time is returned unrounded.
double media_time_at(const corvanta::timeline::Clip& clip, double position) {
    const double media = std::fmax(0.0, position - clip.timeline_start) + clip.source_in_or_zero();
    // An exact seek shows the first picture at or after its target, so a target inside a frame
    // would show the next one: the seek goes to the start of the frame the position is in.
    if (!std::isfinite(media) || !(clip.fps > 0) || !std::isfinite(clip.fps)) return media;
    // The 1e-4 is a fraction of a frame. A frame's own start time multiplied by the rate can come
    // out a hair under the whole number, and a bare floor would then step back one frame.
    return std::fmax(0.0, std::floor(media * clip.fps + 1e-4) / clip.fps);
}

bool same_picture(const Document& document, double a, double b) {
    const auto* clip = document.active_clip ? timeline::find_clip(document.timeline, *document.active_clip) : nullptr;
    if (!clip) return false;
    const auto inside = [&](double t) { return t >= clip->timeline_start && t < clip->end(); };
    // Comparing doubles exactly works here because two positions in one frame round to the same
    // frame number divided by the same rate. Without a usable frame rate only equal media times
    // match.
    return inside(a) && inside(b) && media_time_at(*clip, a) == media_time_at(*clip, b);
}

// An empty result means either that the seek was accepted or that there was nothing to seek, so it
// does not prove that the player moved. The coarse flag stored here later sets how near the player
// must get in settle_arrived_seek.
std::optional<std::string> seek_active_clip(PlaybackSession& playback, const Document& document, double position, bool pause,
                                            bool coarse) {
    if (!document.active_clip || !playback.player) return std::nullopt;
    const auto* clip = timeline::find_clip(document.timeline, *document.active_clip);
    if (!clip) return std::nullopt;
    if (pause) playback.player->set_paused(true);
    const double media = media_time_at(*clip, position);
    playback.seek.coarse = coarse;
    if (!std::isfinite(media) || media < 0) {
        // The player would be handed a time it cannot represent.
        log::warn(kTarget, "seek skipped: media time {} is not a valid time", media);
        return std::nullopt;
    }
    if (auto r = playback.player->seek(media); !r) return r.error().message;
    return std::nullopt;
}

// Called by the tick near the active clip's end. It ends in one of three ways: stopped when there
// is no next clip or it cannot be opened, paused at the end of the active clip before a gap, or
// switched to the next clip with the play state kept.
void advance_to_next_clip(AppState& state) {
    const timeline::Clip* active = state.document.active_clip ? state.find_clip(*state.document.active_clip) : nullptr;
    const timeline::Clip* next = nullptr;
    if (active) {
        for (std::size_t i = 0; i + 1 < state.document.timeline.clips.size(); ++i)
            if (state.document.timeline.clips[i].id == active->id) next = &state.document.timeline.clips[i + 1];
    }
    auto stop_at = [&](PlaybackState s) {
        state.playback.state = s;
        if (state.playback.player) state.playback.player->set_paused(true);
    };
    if (!next) {
        stop_at(PlaybackState::Stopped);
        return;
    }
    // A gap has no picture to play, so the playhead waits at the active clip's end and that clip's
    // player stays open.
    if (next->gap_before > 0) {
        state.playhead_time = active->end();
        stop_at(PlaybackState::Paused);
        return;
    }
    std::optional<VideoPlayer> incoming;
    if (state.playback.next_player && state.playback.next_player_clip == next->id) {
        incoming = std::move(state.playback.next_player);
        state.playback.next_player.reset();
        state.playback.next_player_clip.reset();
    } else {
        incoming = overlay::open_clip_player(state, *next);
        if (!incoming) {
            state.playback.state = PlaybackState::Stopped;
            return;
        }
        if (state.playback.state != PlaybackState::Playing) incoming->set_paused(true);
    }
    // The outgoing player is dropped by the next tick, off the UI thread.
    if (state.playback.retired_player) state.playback.retired_player.reset();
    // The outgoing player is parked here rather than destroyed on the spot; playback_tick passes
    // it to the background release.
    state.playback.retired_player = std::move(state.playback.player);
    state.playback.player = std::move(incoming);
    audio::apply_audio_to_player(state);
    state.document.active_clip = next->id;
    state.playhead_time = next->timeline_start;
    // A preloaded player already stands at the in-point, and the 0.1 s tolerance spares it a
    // second seek. A player opened just now usually needs it.
    if (next->source_in_or_zero() > 0 && std::fabs(state.playback.player->position() - next->source_in_or_zero()) > 0.1)
        (void)state.playback.player->seek(next->source_in_or_zero());
    overlay::apply_active_clip_video_info(state);
    // Unpausing comes after the swap, the audio settings and the seek, so the new clip does not
    // start running from the wrong place.
    if (state.playback.state == PlaybackState::Playing) state.playback.player->set_paused(false);
    state.editor.timeline_canvas.set_active_clip(next->id);
}

void refresh_playhead_state(AppState& state, double position) { refresh_overlay_canvas_at(state, position); }

// Changes the mirroring of players already open, with no reopening. A slot without a player, or
// whose clip is gone, is passed over.
void mirror_open_players(PlaybackSession& playback, const Document& document) {
    auto apply = [&](std::optional<VideoPlayer>& player, const std::optional<timeline::ClipId>& id) {
        if (!player || !id) return;
        if (const auto* clip = timeline::find_clip(document.timeline, *id)) {
            const auto flips = player::player_flips(*clip);
            player->set_flip(flips.horizontal, flips.vertical);
        }
    };
    apply(playback.player, document.active_clip);
    apply(playback.next_player, playback.next_player_clip);
}

namespace {

// A seek past the end of what a clip's file holds (a recording cut short keeps the index of its
// whole length) leaves the player at its end instead of the target, so the seek would never
// arrive. The playhead goes to the last readable instant and the player is sent there; when
// even that cannot be reached, or the file keeps no index, the seek settles where it stands.
std::optional<double> readable_end_of(PlaybackSession& playback, const timeline::Clip& clip) {
    auto& seek = playback.seek;
    // The result is kept for one path, including the result that no end is known, so ticks that
    // wait on the same file do not probe it again. Resetting the whole seek state drops it.
    if (!seek.readable_end || seek.readable_end->path != clip.path)
        seek.readable_end = PreviewSeek::ReadableEnd{clip.path, player::readable_media_end(clip.path)};
    return seek.readable_end->media_time;
}

// A target just past the data leaves the player on the last frame without reaching its end: it
// stops short of the target for good.
bool stopped_at_data_end(PlaybackSession& playback, const timeline::Clip& clip, double expected, double position) {
    // Tested first so that a player already near its target does not cause a probe of the file.
    if (position >= expected - 0.05) return false;
    const auto end = readable_end_of(playback, clip);
    // With data ending at 30 and a seek to 42, a player standing at 29.9 counts as stopped, since
    // it is within 0.25 s of the end; one at 20 may still be on its way.
    return end && *end < expected && position >= *end - 0.25;
}

void land_at_readable_end(AppState& state, const timeline::Clip& clip, double expected) {
    auto& seek = state.playback.seek;
    const auto end = readable_end_of(state.playback, clip);
    const double in = clip.source_in_or_zero();
    if (end && *end < expected && *end >= in) {
        // A clip at 10 with in-point 5 whose data ends at 30 lands at 10 + 25 = 35, or at the
        // clip's end if that comes first.
        const double t = clip.timeline_start + std::fmin(*end - in, clip.duration);
        log::warn(kTarget, "the data of {} ends at {:.3f} s: the seek to {:.3f} s lands there", clip.path.string(), *end,
                  expected);
        state.playhead_time = t;
        state.editor.timeline_canvas.set_playhead(t);
        // The target moves along with the seek, so later ticks judge arrival by the new place and
        // not by one the player cannot reach.
        seek.in_flight_target = t;
        if (auto r = state.playback.player->seek(*end); r) return;
    }
    timeline_scrub::settle_scrub_seek(state);
}

}  // namespace

// A true result means the caller may go on, not that the seek has arrived: the seek can still be
// in flight, and playback_tick checks that separately.
bool settle_arrived_seek(AppState& state) {
    const auto& seek = state.playback.seek;
    if (!seek.in_flight || !state.playback.player || !seek.in_flight_target) return true;
    // A player that knows its seek has not produced the picture yet holds the next one back.
    if (state.playback.player->seeking()) return true;
    const auto* clip = state.document.active_clip ? state.find_clip(*state.document.active_clip) : nullptr;
    if (!clip) {
        // No clip to arrive in: waiting would hold every later seek back for good.
        timeline_scrub::settle_scrub_seek(state);
        return true;
    }
    // The player can only get as far as the active clip's last frame.
    const double last = std::fmax(clip->timeline_start, clip->end() - 1.0 / std::fmax(clip->fps, 1.0));
    const double expected = media_time_at(*clip, std::fmin(*seek.in_flight_target, last));
    const double p = state.playback.player->position();
    // Judged in the player's own time: a clip later on the timeline starts its media at 0.
    if (expected > 1.0 && p < 0.001) return false;  // the player has not started the seek
    // A coarse seek may stop well away from its target, so it counts as arrived within 0.5 s; an
    // exact one has to come within 0.05 s.
    if (std::fabs(p - expected) < (seek.coarse ? 0.5 : 0.05))
        timeline_scrub::settle_scrub_seek(state);
    else if (state.playback.player->at_end() || stopped_at_data_end(state.playback, *clip, expected, p))
        land_at_readable_end(state, *clip, expected);
    return true;
}

// The order matters: close players that no longer fit, mirror those that stay, and open a new one
// only if the active slot is empty. When the active player still fits, playback carries on
// undisturbed.
void reconcile_open_players(AppState& state) {
    // The path the player was opened on decides. The known path is a fallback for the active
    // player; the preloaded one gets none, so without a source path it is closed.
    const auto names_its_clip = [&](const std::optional<VideoPlayer>& player, const std::optional<timeline::ClipId>& id,
                                    const std::optional<Path>& known_path) {
        const auto* clip = id ? state.find_clip(*id) : nullptr;
        if (!player || !clip) return false;
        const auto& opened_on = player->source_path();
        if (opened_on) return *opened_on == clip->path.string();
        return known_path && *known_path == clip->path;
    };
    if (state.playback.next_player &&
        !names_its_clip(state.playback.next_player, state.playback.next_player_clip, std::nullopt)) {
        release_player_in_background(state.playback.next_player);
        state.playback.next_player_clip.reset();
    }
    // Read before anything is closed, because the steps below change the play state and this is
    // what it is restored from.
    const bool playing = state.is_playing();
    // The clip that now holds the playhead is the one to show; in a gap the active clip stays.
    const auto* under = playback::clip_under(state.document, state.playhead_time);
    const bool shows_playhead = !under || (state.document.active_clip && under->id == *state.document.active_clip);
    if (state.playback.player &&
        (!shows_playhead || !names_its_clip(state.playback.player, state.document.active_clip, state.active_video_path))) {
        state.playback.player->set_paused(true);
        release_player_in_background(state.playback.player);
        state.document.active_clip.reset();
        state.active_video_path.reset();
        state.playback.seek = {};
    }
    mirror_open_players(state.playback, state.document);
    if (state.playback.player) return;
    state.playback.current_video_frame.reset();  // never a picture of a clip that is gone
    if (state.document.timeline.clips.empty()) {
        state.playback.state = PlaybackState::Stopped;
        return;
    }
    // The clip under the playhead plays, where the playhead is, as playback did before.
    state.document.active_clip.reset();
    overlay::select_clip_at_playhead(state);
    state.editor.timeline_canvas.set_playhead(state.playhead_time);
    if (!state.playback.player) {
        state.playback.state = PlaybackState::Stopped;
        return;
    }
    state.playback.seek = {};
    // The seek is marked in flight before it is sent, so that the following ticks wait for the
    // picture. If the player refuses it, the state is cleared again; otherwise the ticks would
    // wait for a seek that never began.
    state.playback.seek.in_flight = true;
    state.playback.seek.in_flight_target = state.playhead_time;
    if (seek_active_clip(state.playback, state.document, state.playhead_time, !playing, false)) state.playback.seek = {};
    if (playing) state.playback.player->set_paused(false);
    state.playback.state = playing ? PlaybackState::Playing : PlaybackState::Paused;
}

Task playback_tick(AppState& state) {
    if (state.playback.retired_player) release_player_in_background(state.playback.retired_player);
    // A clip change under half-speed steering gets the speed its clip calls for.
    if (state.camera.half_speed && state.camera.steer_mode) steer::set_playback_speed(state);

    auto& seek = state.playback.seek;
    // The player still reports 0 here, and reading it would throw the playhead back to the clip's
    // start.
    if (!settle_arrived_seek(state)) return Task::none();
    if (!state.playback.is_scrubbing && state.playback.player && state.document.active_clip) {
        if (const auto* clip = state.find_clip(*state.document.active_clip)) {
            // The player's media time becomes a timeline time: a clip at 10 with in-point 3 and
            // the player at 7.5 gives 14.5.
            state.playhead_time =
                clip->timeline_start + std::fmax(0.0, state.playback.player->position() - clip->source_in_or_zero());
            state.editor.timeline_canvas.set_playhead(state.playhead_time);
        }
    }
    // While a seek is under way the overlays show the target, not the place the player is passing
    // through, and no clip handover is tried.
    if (seek.in_flight) {
        if (!seek.in_flight_target) return Task::none();
        if (state.document.track_manager.entries.empty())
            state.overlay_canvas.set_current_time(*seek.in_flight_target);
        else
            refresh_playhead_state(state, *seek.in_flight_target);
        return Task::none();
    }
    if (state.playback.is_scrubbing || !state.playback.player || !state.document.active_clip) return Task::none();
    if (const auto* clip = state.find_clip(*state.document.active_clip)) {
        const double local =
            std::fmin(clip->duration, std::fmax(0.0, state.playback.player->position() - clip->source_in_or_zero()));
        state.playhead_time = clip->timeline_start + local;
        // Handing over slightly early avoids waiting for a position the player may never report,
        // as its last frame starts before the clip's end. The call can change the active clip and
        // the playhead, so the canvas gets its playhead afterwards.
        if (local >= clip->duration - end_of_clip_threshold(clip->fps)) advance_to_next_clip(state);
    }
    state.editor.timeline_canvas.set_playhead(state.playhead_time);

    const auto now = state.now();
    // The canvas playhead moves on every tick that gets this far, while the costlier overlay and
    // tile work is held to one run per interval.
    if (now < state.playback.last_overlay_refresh || now - state.playback.last_overlay_refresh < kOverlayRefreshInterval)
        return Task::none();
    state.playback.last_overlay_refresh = now;
    if (state.document.track_manager.entries.empty()) {
        state.overlay_canvas.set_current_time(state.playhead_time);
        return Task::none();
    }
    refresh_playing_overlays(state, state.playhead_time);
    tilemap::request_tiles(state);
    return Task::none();
}

}  // namespace corvanta::app::handlers::playback::controls
