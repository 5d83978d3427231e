// Arms that open file dialogs: the dialog runs on a thread of its own and answers with one message.
#include "app/dispatch/arms.h"
#include "app/tasks/file_dialogs.h"

namespace corvanta::app::dispatch {
namespace {
Task import_video_task() {
    return tasks::dialog_task<Message>(tasks::import_video_dialog(), [](std::optional<std::vector<Path>> paths) {
        return Message::VideoFilesSelected{std::move(paths)};
    });
}
}  // namespace

ArmResult arm_OpenVideoDialog(AppState&, Message::OpenVideoDialog&&) { return ArmResult::returns(import_video_task()); }

ArmResult arm_AddClipDialog(AppState&, Message::AddClipDialog&&) { return ArmResult::returns(import_video_task()); }

ArmResult arm_ImportTelemetryDialog(AppState&, Message::ImportTelemetryDialog&&) {
    return ArmResult::returns(tasks::dialog_task<Message>(
        tasks::import_telemetry_dialog(),
        [](std::optional<Path> path) { return Message::TelemetryFileSelected{std::move(path)}; }));
}

}  // namespace corvanta::app::dispatch
