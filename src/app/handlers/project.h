#pragma once
// Handlers of the project commands: new, open, save, autosave, recovery and the close flow.
#include <cstdint>
#include <optional>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::project {

void request_new_project(AppState& state);
Task save_project(AppState& state);
// Queues the autosave when it is due; the write runs on a worker.
Task autosave_tick(AppState& state);
void recover_autosave(AppState& state);
// A close request for a window: with unsaved changes the unsaved-changes dialog opens and the
// window stays; otherwise the crash marker is removed and the window closes.
Task handle_close_requested(AppState& state, std::uint64_t window_id);
Task unsaved_dialog_dont_save(AppState& state);
Task unsaved_dialog_save(AppState& state);
void unsaved_dialog_cancel(ProjectLifecycleState& lifecycle);

}  // namespace corvanta::app::handlers::project

namespace corvanta::app::handlers::project::load {

Task request_open_project_dialog(PlaybackSession& playback);
Task open_recent_project(AppState& state, Path path);
// Reads the file on a worker; its answer (ProjectFileRead) opens it in the editor.
Task load_project_from_path(ProjectLifecycleState& lifecycle, Path path);

}  // namespace corvanta::app::handlers::project::load

namespace corvanta::app::project_io {

// The Save As dialog, and the save to the path it answered (none: cancelled).
Task save_project_as_dialog(AppState& state);
Task save_project_to_path(AppState& state, std::optional<Path> path);

}  // namespace corvanta::app::project_io

namespace corvanta::app::handlers {

// Hides the crash notice and shows "Diagnostic info copied to clipboard".
void show_diagnostics_copied_notice(AppState& state);

// The demo project's clip and ride, in the folder beside the program (CORVANTA_DEMO_DIR when set).
inline constexpr const char* kDemoClipName = "demo_ride.mp4";
inline constexpr const char* kDemoRideName = "demo_ride.fit";
[[nodiscard]] Path demo_media_folder();
// Imports the demo clip and ride into the project and opens the editor; a notice when they are
// missing. The answers of the probe and the parse are the returned task.
Task load_demo_project(AppState& state);

}  // namespace corvanta::app::handlers

namespace corvanta::app::startup {

// The clean-close half of the crash marker.
void remove_crash_lock();

}  // namespace corvanta::app::startup
