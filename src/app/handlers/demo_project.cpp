// The demo project: a short generated clip and the ride it was filmed on, made at build time
// beside the program (or in CORVANTA_DEMO_DIR), imported the way a user imports their own.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/handlers/notices.h"
#include "app/handlers/project.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/video_loading.h"
#include "app/state/defaults.h"
#include "app/state/project_lifecycle_state.h"
#include "core/log.h"

namespace corvanta::app::handlers {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::project::demo";

}  // namespace

Path demo_media_folder() {
    if (const char* dir = std::getenv("CORVANTA_DEMO_DIR"); dir && *dir) return Path(dir);
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? Path("demo") : exe.parent_path() / "demo";
}

// Whole state: imports the demo clip and ride and opens the editor.
Task load_demo_project(AppState& state) {
    const Path folder = demo_media_folder();
    const Path clip = folder / kDemoClipName, ride = folder / kDemoRideName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(clip, ec) || !std::filesystem::is_regular_file(ride, ec)) {
        log::warn(kTarget, "demo project files missing in {}", folder.string());
        notices::set_notice(state, "The demo project's files are missing from " + folder.string(), NoticeKind::Error);
        return Task::none();
    }
    log::info(kTarget, "opening the demo project from {}", folder.string());
    state.lifecycle.demo_opening = ProjectLifecycleState::DemoOpening{clip, ride};
    // The clip and the ride come in as picked files do: probed and parsed off the UI thread.
    Task video = video_loading::handle_video_files_selected(state, PathList{clip});
    Task telemetry = telemetry::load::handle_telemetry_file_selected(state, ride);
    if (!state.preferences.ui.editor_tour_completed) start_editor_tour(state.editor);
    return Task::batch({std::move(video), std::move(telemetry)});
}

}  // namespace corvanta::app::handlers
