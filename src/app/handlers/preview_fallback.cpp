/*
 * Recovers from a failed preview render by opening a new player on the active clip with software
 * decoding and, if the decision asks for it, the software renderer. The new player is opened,
 * placed at the playhead and paused or left running before it replaces the old one in the playback
 * session. After the swap, audio, clip information and the timeline canvas are brought in line,
 * and the switch is reported. If no fallback can be tried or the reopening fails, the old player
 * stays in place, marked as failed, and the user gets an error notice.
 */
#include "app/handlers/preview_fallback.h"

#include <cmath>

#include "app/handlers/notices.h"
#include "app/handlers/preview_events.h"
#include "app/player/player_flips.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/video_analytics/video_properties.h"
#include "core/log.h"
#include "video/mpv/filters.h"

namespace corvanta::app::handlers::playback::platforms {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::playback::platforms";

using video::mpv::PreviewFallback;

const char* backend_name(bool software_renderer) { return software_renderer ? "software" : "opengl"; }

// The player keeps its error and draws nothing more, so the notice, log line and event come once.
void stop_rendering(PlaybackSession& playback, const std::string& error) {
    if (playback.player) playback.player->mark_render_failed(error);
}

void unavailable(AppState& state, const std::string& error) {
    stop_rendering(state.playback, error);
    log::event(log::Level::Error, kTarget, "Windows video render failed and compatibility fallback was unavailable",
               {{"error", error}});
    notices::set_notice(state, "Video preview failed. Try updating your VM graphics tools or disabling 3D acceleration.",
                        NoticeKind::Error);
}

// error is the render failure that began it all and fallback_error is why the new player would not
// open; the event classifies each on its own. software_renderer names the renderer that was tried,
// not the one that failed.
void reopen_failed(AppState& state, const std::string& error, const std::string& fallback_error,
                   const std::filesystem::path& path, bool software_renderer) {
    stop_rendering(state.playback, error);
    log::event(log::Level::Error, kTarget, "Windows video compatibility fallback failed",
               {{"render_error", error}, {"fallback_error", fallback_error}, {"path", path.string()}});
    if (state.export_session.analytics) {
        json::Value p = video_file_analytics_properties(path);
        p.set("pipeline", std::string(kVideoPipeline));
        p.set("decode_mode", "software");
        p.set("render_backend", backend_name(software_renderer));
        p.set("reason_kind", video::mpv::classify_preview_error(error));
        p.set("fallback_error_kind", video::mpv::classify_preview_error(fallback_error));
        state.export_session.analytics->track("video_preview_failed", std::move(p));
    }
    notices::set_notice(state,
                        "Video preview failed in Windows compatibility mode. Try updating Parallels Tools/Desktop or "
                        "converting this video to H.264.",
                        NoticeKind::Error);
}

}  // namespace

// Whole state: reopens the player on the active clip, tells the user and the analytics.
void handle_preview_render_failure(AppState& state, std::string error) {
    if (!state.playback.player) return;
    // Read now because the old player is moved away before the render event needs this value.
    const bool was_software_renderer = state.playback.player->software_renderer();
    const auto decision =
        video::mpv::preview_fallback_decision(state.playback.player->software_decode(), was_software_renderer, error);
    // The clip is looked up only when there is a fallback to try, so Keep, no active clip and an
    // unknown clip all give null and end in unavailable.
    const timeline::Clip* found =
        decision != PreviewFallback::Keep && state.document.active_clip ? state.find_clip(*state.document.active_clip) : nullptr;
    if (!found || !state.playback.open_player) {
        unavailable(state, error);
        return;
    }
    // A copy, since the calls below take the whole state and the pointer leads into it.
    const timeline::Clip clip = *found;
    const bool to_software_renderer = decision == PreviewFallback::ReopenSoftware;

    const auto flips = player::player_flips(clip);
    auto opened = state.playback.open_player({.path = clip.path.string(),
                                              .rotation = clip.rotation,
                                              .software_decode = true,
                                              .software_renderer = to_software_renderer,
                                              .flip_horizontal = flips.horizontal,
                                              .flip_vertical = flips.vertical});
    // The session has not been changed yet, so the failing player is still there for reopen_failed
    // to mark.
    if (!opened) {
        reopen_failed(state, error, opened.error().message, clip.path, to_software_renderer);
        return;
    }
    VideoPlayer player = std::move(*opened);
    // Playhead time turned into a position in the source: a clip starting at 10 with source in 4
    // and the playhead at 12.5 gives 4 + 2.5 = 6.5. A playhead before the clip, say at 9, gives 4
    // and not 3.
    const double media = clip.source_in_or_zero() + std::fmax(0.0, state.playhead_time - clip.timeline_start);
    // A failed seek is only logged; a preview at the wrong position is kept rather than given up.
    if (auto sought = player.seek(media); !sought)
        log::event(log::Level::Warn, kTarget, "Windows video compatibility fallback loaded but seek failed",
                   {{"error", sought.error().message}});
    player.set_paused(!state.is_playing());

    // The retired slot holds one player, so an earlier one is released before the next line
    // overwrites it.
    release_player_in_background(state.playback.retired_player);
    state.playback.retired_player = std::move(state.playback.player);  // disposed of by the next playback tick
    state.playback.player = std::move(player);
    release_player_in_background(state.playback.next_player);
    // Cleared along with next_player, so the clip mark does not outlive the player it belongs to.
    state.playback.next_player_clip.reset();
    // This frame came from the old player.
    state.playback.current_video_frame.reset();
    if (!to_software_renderer) state.playback.software_decode = true;

    // Must come after the swap, so that the audio settings go to the new player.
    audio::apply_audio_to_player(state);
    state.document.active_clip = clip.id;
    overlay::apply_active_clip_video_info(state);
    state.editor.timeline_canvas.set_active_clip(clip.id);
    state.editor.timeline_canvas.clear_cache();

    video_loading::report_video_preview_started(state.export_session, clip.path, true, "software", clip.is_hdr);
    // A switch to the software renderer is reported as a render fallback; otherwise only the
    // decoding changed and the decode event is sent. Each successful reopening sends one of the
    // two after the started event.
    if (to_software_renderer)
        report_render_fallback(state.export_session, clip.path, error, was_software_renderer, true, true);
    else
        report_decode_fallback(state.export_session, clip.path, error);
    log::event(log::Level::Warn, kTarget, "Windows video compatibility fallback enabled",
               {{"reason", error},
                {"path", clip.path.string()},
                {"decode_mode", "software"},
                {"render_backend", backend_name(to_software_renderer)}});
}

}  // namespace corvanta::app::handlers::playback::platforms
