#include "app/handlers/video_import.h"

#include <chrono>

#include "app/handlers/audio.h"
#include "app/handlers/decode_errors.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/preview_events.h"
#include "app/handlers/reframe.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/handlers/undo.h"
#include "app/player/media_probe.h"
#include "app/player/mpv_player.h"
#include "app/player/video_probe.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/tasks/embedded_gps.h"
#include "app/tasks/reframe.h"
#include "app/video_analytics/video_properties.h"
#include "core/log.h"
#include "crash/diagnostics.h"
#include "project/paths.h"
#include "timeline/operations.h"
#include "timeline/reframe_setup.h"
#include "video/metadata/metadata.h"

namespace corvanta::app::video_loading {

namespace {

constexpr std::string_view kTarget = "corvanta::app::video_loading";

using Millis = std::chrono::milliseconds;
long long elapsed_ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - since).count();
}

std::string clip_name(const Path& path) {
    if (!path.has_filename()) return "Unknown";
    return corvanta::project::paths::display_text(path.filename());
}

// An unusable frame rate becomes 30.
double valid_fps_or_30(double fps) {
    const float f = static_cast<float>(fps);
    return (std::isfinite(f) && f > 0.0f && f <= 1000.0f) ? static_cast<double>(f) : 30.0;
}

// The notice of a file that did not become a clip: the first clip's player is the preview's.
std::string failure_notice(bool first_clip, const std::string& reason) {
    if (!first_clip) return "Failed to import clip: " + reason;
    if (reason.find("invalid framerate: 0") != std::string::npos)
        return "This video reports an unknown or variable frame rate and could not be opened for playback. Try "
               "exporting it as a constant-frame-rate MP4.";
    return "Failed to open video: " + reason;
}

timeline::ClipId register_clip(Document& document, const Path& path, const VideoPlayer& player, std::int32_t rotation) {
    const auto id =
        timeline::operations::timeline_append(document.timeline, path, clip_name(path), player.width(), player.height(),
                                              valid_fps_or_30(player.fps()), player.duration(), rotation, false, false);
    return id;
}

void make_preview(AppState& state, timeline::ClipId id, const Path& picked, VideoPlayer player) {
    const auto* clip = state.find_clip(id);
    state.active_video_path = clip->path;
    state.video_width = clip->resolution.width;
    handlers::set_canvas_video_size(state, clip->resolution.width, clip->resolution.height);
    player.set_paused(true);
    state.playback.player = std::move(player);
    handlers::audio::apply_audio_to_player(state);
    state.document.active_clip = id;
    state.playhead_time = 0;
    state.playback.state = PlaybackState::Paused;
    state.screen = Screen::Editor;
    start_editor_tour(state.editor);
    report_video_preview_started(state.export_session, picked, false, state.playback.software_decode ? "software" : "hardware",
                                 clip->is_hdr);
    state.editor.timeline_canvas.set_active_clip(id);
}

}  // namespace

namespace {
// The clip's own GPS, read in the background; the answer names the clip and the file it read.
Task embedded_gps_probe(const Path& path, timeline::ClipId id) {
    return tasks::embedded_gps_task<Message>(
        path, id, tasks::video_embedded_gps_extractor(),
        [](const std::filesystem::path& p, std::optional<DecodedEmbeddedTelemetry> decoded, std::uint64_t clip) {
            return Message::EmbeddedGpsDecoded{p, std::move(decoded), clip};
        });
}
}  // namespace

PlayerOpener default_player_opener() { return player::open_preview_player; }

void pause_for_dialog(PlaybackSession& playback) {
    if (playback.player) playback.player->set_paused(true);
    playback.state = PlaybackState::Paused;
}

// Whole state: the clips join the document, the first opens the player, failures are notices.
Task handle_video_files_selected(AppState& state, std::optional<PathList> paths) {
    if (!paths) return Task::none();
    if (!state.playback.open_player) state.playback.open_player = default_player_opener();
    const std::size_t batch_size = paths->size();
    // What the open dialog's thread read already; else (a drop, a test, a recovered project) it is
    // read here.
    const bool had_player = state.playback.player.has_value();
    auto probed = take_probed_videos(*paths);
    if (!probed) probed = probe_videos(std::move(*paths), state.playback.open_player, had_player, state.playback.software_decode);
    bool added = false;
    const std::uint64_t told_before = state.notice_sequence + 1;  // the refusals of this batch stay
    std::vector<Task> gps_probes;
    for (ProbedVideo& video : probed->videos) {
        const Path& path = video.path;
        const auto started = std::chrono::steady_clock::now();
        log::info(kTarget, "[VIDEO-OPEN] begin import path={:?}", path.string());
        if (video.unusable) {
            handlers::notices::set_notice(state, *video.unusable, NoticeKind::Error);
            continue;
        }
        const bool first_clip = !state.playback.player.has_value();
        if (video.not_a_video) {
            log::warn(kTarget, "[VIDEO-OPEN] not a video: {}", *video.not_a_video);
            handlers::notices::set_notice(state, failure_notice(first_clip, *video.not_a_video), NoticeKind::Error);
            continue;
        }
        const std::int32_t rotation = video.rotation;
        PlayerOpenRequest request{path.string(), rotation, first_clip && state.playback.software_decode};
        if (!video.opened || video.request.software_decode != request.software_decode) {
            // Read for another editor state (the preview changed meanwhile): opened again as now asked.
            // What the reading worker learnt of the file stays; only the player is opened again.
            const bool probed = video.opened && *video.opened;
            if (probed) {
                std::optional<VideoPlayer> spare(std::move(**video.opened));
                release_player_in_background(spare);
            }
            video.opened = state.playback.open_player(request);
            if (*video.opened && !probed) read_video_details(video, path);
        }
        auto& opened = *video.opened;
        // A still image under a video's name opens as a picture of no length: it cannot be a clip.
        if (opened && !(opened->duration() > 0)) {
            std::optional<VideoPlayer> spare(std::move(*opened));
            release_player_in_background(spare);
            log::warn(kTarget, "[VIDEO-OPEN] no length: {}", path.string());
            handlers::notices::set_notice(state, failure_notice(first_clip, no_length_reason(path)), NoticeKind::Error);
            continue;
        }
        log::info(kTarget, "[VIDEO-OPEN] video pipeline creation done elapsed_ms={} ok={}", elapsed_ms(started),
                  opened.has_value());
        if (!opened) {
            const std::string& error = opened.error().message;
            handlers::project::record_decode_error(state, error, path);
            // The report is tagged with the file's extension and the platform, never its name.
            const VideoImportContext context = video_file_analytics_base(path, first_clip, std::string(kVideoPipeline));
            const json::Value report = video_import_failure_properties(context, error);
            if (first_clip)
                crash::report_pipeline_failure(report, error);
            else
                crash::report_import_failure(report, error);
            // A 360 recording that cannot be shown says what is wrong with the file until dismissed.
            std::string said = failure_notice(first_clip, readable_open_failure(path, error));
            if (tasks::path_has_extension(path, "insv"))
                handlers::notices::set_refused_file_notice(state, path, std::move(said), NoticeKind::Error);
            else
                handlers::notices::set_notice(state, std::move(said), NoticeKind::Error);
            continue;
        }
        const auto id = register_clip(state.document, path, *opened, rotation);
        // Where and when the camera recorded: what auto-sync matches against the ride.
        if (const auto& meta = video.metadata; meta.location || meta.creation_time) {
            auto& stored = state.document.clip_metadata[id];
            stored.location = meta.location;
            stored.recording_time = meta.creation_time;
        }
        if (video.hdr) {
            if (auto* clip = timeline::find_clip(state.document.timeline, id)) clip->is_hdr = true;
        }
        if (tasks::path_has_extension(path, "insv"))
            timeline::reframe::prepare_360_clip(state.document.timeline.clips, id, path, app::reframe::same_recording);
        if (first_clip && state.document.timeline.clips.size() == 1)
            make_preview(state, id, path, std::move(*opened));
        else if (!state.playback.next_player && request.software_decode == state.playback.software_decode &&
                 handlers::overlay::clip_after_active(state.document) == id) {
            // Already open, at its start and decoding as the preview does: the next clip's player.
            opened->set_paused(true);
            state.playback.next_player = std::move(*opened);
            state.playback.next_player_clip = id;
        } else {
            std::optional<VideoPlayer> spare(std::move(*opened));
            release_player_in_background(spare);
        }
        added = true;
        gps_probes.push_back(embedded_gps_probe(path, id));
        log::info(kTarget, "[VIDEO-OPEN] import end total_ms={}", elapsed_ms(started));
    }
    if (!added) return Task::none();
    handlers::notices::drop_refusals_before(state.editor, told_before);
    // A range the user set stays over the clips added, as over any clip edit.
    handlers::follow_timeline_length(state, state.document.timeline.clips.back().end());
    handlers::refresh_timeline_rows(state);
    state.editor.timeline_canvas.request_fit();  // the whole timeline in view after an import
    handlers::refresh_export_range(state);
    handlers::refresh_training_stress_profile(state);
    handlers::refresh_overlay_canvas_at(state, state.playhead_time);
    if (!state.is_playing()) handlers::overlay::preload_next_clip_player(state);
    // The clips' players and readers are no snapshot's: the history starts after the import.
    handlers::undo::start_history_after_import(state.lifecycle);
    if (state.export_session.analytics) {
        json::Value p = json::Value::object();
        p.set("batch_size", static_cast<std::uint64_t>(batch_size));  // failed files count too
        state.export_session.analytics->track("video_imported", std::move(p));
    }
    handlers::sync::auto_sync_on_import(state);
    return Task::batch(std::move(gps_probes));
}

}  // namespace corvanta::app::video_loading
