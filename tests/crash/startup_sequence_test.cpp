// The start-up services in the order the program calls them, checked through the log file.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "child_process.h"
#include "core/log.h"
#include "crash/crash_marker.h"
#include "crash/diagnostics.h"
#include "crash/native_handler.h"
#include "crash/panic_hook.h"
#include "crash/report_client.h"
#include "gpu_diagnostics/backend_choice.h"
#include "logging/ffmpeg_bridge.h"
#include "logging/init.h"
#include "video_diagnostics/startup_diagnostics.h"

namespace corvanta {
namespace {

TEST(StartupSequence, CleanRunWritesStartLinesInOrderWithoutColour) {
    const auto home = std::filesystem::temp_directory_path() / ("cv_startup_" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    auto result = testing::run_child([&] {
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        ::setenv("NO_COLOR", "1", 1);
        ::unsetenv(crash::kDsnVariable);
        ::unsetenv(logging::kLogFilterVariable);
        ::setenv(gpu_diagnostics::kBackendVariable, "software", 1);  // no probe in a test
        int code = 0;
        {
            auto reporting = crash::init_crash_reporting();
            if (!reporting) ::_exit(20);
            logging::LoggingOptions options;
            options.layers.push_back(crash::report_layer());
            auto guard = logging::init_logging(std::move(options));
            if (!guard) ::_exit(21);
            crash::log_reporting_status();
            logging::install_ffmpeg_log_bridge();
            const bool crashed_before = crash::check_and_set_crash_marker();
            crash::install_panic_hook();
            crash::install_native_exception_handler(logging::log_directory() / "native-crash.log");
            log::info("corvanta", "Starting Corvanta v{}", logging::app_version());
            video_diagnostics::log_startup_diagnostics();
            gpu_diagnostics::choose_graphics_backend();
            crash::remove_crash_lock();  // clean close
            code = crashed_before ? 30 : 0;
        }
        ::_exit(code);
    });
    ASSERT_TRUE(result.exited_with(0)) << result.status << result.stderr_text;
    EXPECT_EQ(result.stderr_text.find('\x1b'), std::string::npos);
    EXPECT_NE(result.stderr_text.find("[Sentry] Crash reporting disabled: no DSN configured\n"), std::string::npos);
    EXPECT_EQ(result.stderr_text.find("Crash reporting enabled"), std::string::npos);

    const auto log_dir = home / "data" / "Corvanta" / "logs";
    std::ifstream in(log_dir / logging::DailyFile::file_name("corvanta", "log", std::chrono::system_clock::now()));
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string file = ss.str();
    std::size_t at = 0;
    for (const std::string& line :
         {std::string("INFO corvanta: Corvanta started version=") + std::string(logging::app_version()) + " os=linux arch=",
          std::string("log_dir=") + log_dir.string(), std::string("crash reporting disabled: no DSN configured"),
          std::string("INFO corvanta: FFmpeg log bridge installed"), std::string("[CRASH HANDLER] Panic hook installed"),
          std::string("[CRASH HANDLER] Native fault handler installed"), std::string("Starting Corvanta v"),
          std::string("video subsystem diagnostics starting"), std::string("graphics backend: ")}) {
        const auto found = file.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << file;
        at = found;
    }
    EXPECT_EQ(file.find('\x1b'), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home / "state" / "corvanta" / ".crash_lock"));
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace corvanta
