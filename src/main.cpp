// Corvanta: process start-up, the GUI loop and shut-down.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/app.h"
#include "app/handlers/export_start.h"
#include "app/handlers/kelvo_documents.h"
#include "app/handlers/notices.h"
#include "app/player/player_disposal.h"
#include "app/project_io/apply_project.h"
#include "app/state/defaults.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "app/updater/worker_threads.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "core/allocator_tuning.h"
#include "core/dotenv.h"
#include "core/log.h"
#include "crash/crash_marker.h"
#include "crash/diagnostics.h"
#include "crash/native_handler.h"
#include "crash/panic_hook.h"
#include "crash/report_client.h"
#include "gpu/rasterizer_threads.h"
#include "gpu_diagnostics/backend_choice.h"
#include "kelvo/overlay_dsl/validation.h"
#include "logging/ffmpeg_bridge.h"
#include "logging/init.h"
#include "ui/window.h"
#include "video_diagnostics/startup_diagnostics.h"

namespace {

using namespace corvanta;

// Bundled GStreamer plug-ins beside the executable. PATH is left alone: prepending the program's
// folder would let a planted program run instead of the helpers found through it.
void configure_gstreamer_paths() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) return;
    const auto plugins = exe.parent_path() / "lib" / "gstreamer-1.0";
    if (!std::filesystem::exists(plugins, ec)) return;
    const std::string text = plugins.string();
    ::setenv("GST_PLUGIN_PATH", text.c_str(), 1);
    ::setenv("GST_PLUGIN_SYSTEM_PATH", text.c_str(), 1);
    std::fprintf(stderr, "GStreamer configured for bundled deployment: %s\n", text.c_str());
}

ui::AppSettings app_settings() {
    ui::AppSettings settings;
    settings.title = "Untitled \u2014 Corvanta";
    settings.window_size = {1400, 900};
    settings.vsync = true;
    settings.antialiasing = true;
    settings.default_text_size = 16;
    return settings;
}

}  // namespace

int main(int, char**) {
    corvanta::tune_allocator_for_frames();
    // Before any thread: a display may then change it for its own making.
    corvanta::gpu::prepare_rasterizer_threads();
    // The application updater's start-up hook has nothing to do on this platform.
    configure_gstreamer_paths();

    // Before anything reads a setting; logging starts later, so the log hears of it below.
    const auto dotenv = load_dotenv(".env");
    if (!dotenv)
        std::fprintf(stderr, "Note: .env file not loaded: %s\n", dotenv.error().message.c_str());
    else if (const std::string note = dotenv_note(*dotenv); !note.empty())
        std::fprintf(stderr, "%s\n", note.c_str());
    // The window says it too: the user's sign-in would have gone to that address.
    const std::string refused_addresses = dotenv ? dotenv_refused_text(*dotenv) : std::string();
    if (!refused_addresses.empty()) std::fprintf(stderr, "Note: %s\n", refused_addresses.c_str());

    auto reporting = crash::init_crash_reporting();
    if (!reporting) std::fprintf(stderr, "%s\n", reporting.error().message.c_str());

    logging::LoggingOptions log_options;
    log_options.layers.push_back(crash::report_layer());
    auto log_guard = logging::init_logging(std::move(log_options));
    if (!log_guard) {
        std::fprintf(stderr, "%s\n", log_guard.error().message.c_str());
        return 1;
    }
    crash::log_reporting_status();
    if (dotenv) log_dotenv(*dotenv);
    logging::install_ffmpeg_log_bridge();

    const bool crashed_before = crash::take_crash_lock();
    crash::write_crash_lock();

    crash::install_panic_hook();
    const auto native_report = logging::log_directory() / "native-crash.log";
    crash::collect_native_crash_report(native_report);
    crash::install_native_exception_handler(native_report);

    log::info("corvanta", "Starting Corvanta v{}", app::kAppVersion);
    video_diagnostics::log_startup_diagnostics();
    gpu_diagnostics::choose_graphics_backend();

    ui::Application<app::AppState, app::Message> application;
    // The preview canvas draws its readouts through the per-kind table filled here.
    compositor::renders::register_readout_renders();
    compositor::renders::register_canvas_editing_routines();
    compositor::lottie::register_lottie_player();
    // Opened projects offer only the Kelvo overlays whose documents validate.
    compositor::overlay_records::set_kelvo_document_validator(kelvo::overlay_dsl::is_valid_document);
    // The Kelvo inspector reads each overlay's runtime configuration from the Kelvo library.
    app::handlers::kelvo_inspector::install_runtime_config_builder();
    // Clips of an opened project play in the same player as imported ones.
    app::project_io::apply_services().open_clip = app::project_io::open_clip_in_preview_player;
    application.boot = [crashed_before, refused_addresses] {
        // The first message installs the menu bar and starts the welcome tour; an idle window
        // would otherwise show neither until the user moves the mouse.
        // The user's Kelvo presets are listed off the UI thread, and what killed exports left in
        // the export folder is cleared away there.
        auto state = app::state::defaults::build_initial_state(crashed_before);
        if (!refused_addresses.empty())
            app::handlers::notices::set_lasting_notice(state, refused_addresses, app::NoticeKind::Warning);
        auto unfinished = app::handlers::export_::execution::remove_unfinished_exports_task(state);
        return std::pair{std::move(state),
                         app::Task::batch({app::Task::done(app::Message::Noop{}),
                                           app::handlers::kelvo_inspector::list_presets_task(), std::move(unfinished)})};
    };
    application.update = app::update_dispatch;
    application.view = app::views::view_root;
    application.subscription = app::subscriptions::build_subscriptions;
    application.title = app::window_title;
    application.theme = app::app_theme;

    const Status result = ui::run(std::move(application), app_settings());
    log::info("corvanta", "Corvanta shutting down");
    app::handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    app::updater::join_workers(std::chrono::seconds(2));

    *log_guard = logging::LogGuard{};
    if (reporting) *reporting = crash::CrashReportGuard{};
    if (!result) {
        std::fprintf(stderr, "Error: %s\n", result.error().message.c_str());
        return 1;
    }
    return 0;
}
