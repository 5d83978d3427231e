// The handlers that open the video and telemetry file dialogs. The preview pauses while a dialog
// is open; the dialog answers with exactly one message.
#include "app/handlers/clips.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/video_import.h"
#include "app/player/video_probe.h"
#include "app/state/playback_session.h"
#include "app/tasks/file_dialogs.h"
#include "core/log.h"

namespace corvanta::app::handlers {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::clips";

// The picked files are read on the dialog's own thread before it answers (players opened,
// metadata probed), so the import on the UI thread only applies what was read.
Task import_video_task(PlaybackSession& playback) {
    video_loading::pause_for_dialog(playback);
    if (!playback.open_player) playback.open_player = video_loading::default_player_opener();
    video_loading::drop_probed_videos();
    return tasks::dialog_task<Message>(
        tasks::import_video_dialog(), [open = playback.open_player, had_player = playback.player.has_value(),
                                       software_decode = playback.software_decode](std::optional<std::vector<Path>> paths) {
            if (paths && !paths->empty())
                video_loading::keep_probed_videos(video_loading::probe_videos(*paths, open, had_player, software_decode));
            return Message::VideoFilesSelected{std::move(paths)};
        });
}
}  // namespace

namespace clips {

Task request_open_video_dialog(PlaybackSession& playback) {
    log::info(kTarget, "Open video dialog requested");
    return import_video_task(playback);
}

Task request_add_clip_dialog(PlaybackSession& playback) {
    log::info(kTarget, "Add clip dialog requested");
    return import_video_task(playback);
}

}  // namespace clips

namespace telemetry::load {

Task request_import_dialog(PlaybackSession& playback) {
    video_loading::pause_for_dialog(playback);
    return tasks::dialog_task<Message>(tasks::import_telemetry_dialog(),
                                       [](std::optional<Path> path) { return Message::TelemetryFileSelected{std::move(path)}; });
}

}  // namespace telemetry::load

}  // namespace corvanta::app::handlers
