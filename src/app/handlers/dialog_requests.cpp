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

void pause_preview(AppState& state) { video_loading::pause_for_dialog(state); }

// The picked files are read on the dialog's own thread before it answers (players opened,
// metadata probed), so the import on the UI thread only applies what was read.
Task import_video_task(AppState& state) {
    if (!state.playback.open_player) state.playback.open_player = video_loading::default_player_opener();
    video_loading::drop_probed_videos();
    return tasks::dialog_task<Message>(
        tasks::import_video_dialog(), [open = state.playback.open_player, had_player = state.playback.player.has_value(),
                                       software_decode = state.playback.software_decode](std::optional<std::vector<Path>> paths) {
            if (paths && !paths->empty())
                video_loading::keep_probed_videos(video_loading::probe_videos(*paths, open, had_player, software_decode));
            return Message::VideoFilesSelected{std::move(paths)};
        });
}
}  // namespace

namespace clips {

Task request_open_video_dialog(AppState& state) {
    log::info(kTarget, "Open video dialog requested");
    pause_preview(state);
    return import_video_task(state);
}

Task request_add_clip_dialog(AppState& state) {
    log::info(kTarget, "Add clip dialog requested");
    pause_preview(state);
    return import_video_task(state);
}

}  // namespace clips

namespace telemetry::load {

Task request_import_dialog(AppState& state) {
    pause_preview(state);
    return tasks::dialog_task<Message>(tasks::import_telemetry_dialog(),
                                       [](std::optional<Path> path) { return Message::TelemetryFileSelected{std::move(path)}; });
}

}  // namespace telemetry::load

}  // namespace corvanta::app::handlers
