// The handlers that open the video and telemetry file dialogs. The preview pauses while a dialog
// is open; the dialog answers with exactly one message.
#include "app/handlers/clips.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/video_import.h"
#include "app/tasks/file_dialogs.h"
#include "core/log.h"

namespace corvanta::app::handlers {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::clips";

void pause_preview(AppState& state) { video_loading::pause_for_dialog(state); }

Task import_video_task() {
    return tasks::dialog_task<Message>(tasks::import_video_dialog(), [](std::optional<std::vector<Path>> paths) {
        return Message::VideoFilesSelected{std::move(paths)};
    });
}
}  // namespace

namespace clips {

Task request_open_video_dialog(AppState& state) {
    log::info(kTarget, "Open video dialog requested");
    pause_preview(state);
    return import_video_task();
}

Task request_add_clip_dialog(AppState& state) {
    log::info(kTarget, "Add clip dialog requested");
    pause_preview(state);
    return import_video_task();
}

}  // namespace clips

namespace telemetry::load {

Task request_import_dialog(AppState& state) {
    pause_preview(state);
    return tasks::dialog_task<Message>(tasks::import_telemetry_dialog(), [](std::optional<Path> path) {
        return Message::TelemetryFileSelected{std::move(path)};
    });
}

}  // namespace telemetry::load

}  // namespace corvanta::app::handlers
