#include "logging/init.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "core/log.h"

namespace corvanta::logging {
namespace {

TEST(InitLogging, WritesStartedLineToDailyFileAndRefusesSecondInstall) {
    const auto dir = std::filesystem::temp_directory_path() / ("cv_init_" + std::to_string(::getpid())) / "logs";
    std::filesystem::remove_all(dir.parent_path());
    ::setenv("NO_COLOR", "1", 1);
    std::string err;
    {
        LoggingOptions o;
        o.log_dir = dir;
        o.stderr_writer = [&](std::string_view l) { err += l; };
        auto guard = init_logging(std::move(o));
        ASSERT_TRUE(guard) << guard.error().message;
        log::info("corvanta::menu", "after start");

        auto second = init_logging(LoggingOptions{{}, dir, {}, [](std::string_view) {}});
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().message, "failed to set global default subscriber");
    }  // guard drop flushes the file
    log::uninstall_sink();
    ::unsetenv("NO_COLOR");

    std::ifstream in(dir / DailyFile::file_name("corvanta", "log", std::chrono::system_clock::now()));
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string file = ss.str();
    const auto started = file.find("INFO corvanta: Corvanta started version=");
    ASSERT_NE(started, std::string::npos) << file;
    EXPECT_NE(file.find("os=linux arch=", started), std::string::npos);
    EXPECT_NE(file.find("log_dir=" + dir.string()), std::string::npos);
    EXPECT_GT(file.find("after start"), started);
    EXPECT_EQ(err.find('\x1b'), std::string::npos);
    EXPECT_NE(err.find("Corvanta started"), std::string::npos);
    std::filesystem::remove_all(dir.parent_path());
}

TEST(InitLogging, UncreatableFolderWarnsThenFailsAppender) {
    std::string err;
    LoggingOptions o;
    o.log_dir = "/proc/self/cannot/logs";
    o.stderr_writer = [&](std::string_view l) { err += l; };
    auto guard = init_logging(std::move(o));
    ASSERT_FALSE(guard);
    EXPECT_TRUE(guard.error().message.starts_with("Failed to create log file appender")) << guard.error().message;
    EXPECT_TRUE(err.starts_with("Warning: could not create log directory /proc/self/cannot/logs: ")) << err;
    EXPECT_FALSE(log::sink_installed());
}

TEST(DiagnosticInfo, LinesInOrder) {
    const std::string text = diagnostic_info_text();
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0], "Corvanta v" + std::string(app_version()));
    EXPECT_EQ(lines[1], "OS: linux (" + std::string(arch_name()) + ")");
    EXPECT_TRUE(lines[3].starts_with("Log directory: ") && lines[3].ends_with("Corvanta/logs"));
    EXPECT_TRUE(lines[4].starts_with("FFmpeg (avformat): 59."));
    EXPECT_EQ(lines[5], "Video backend: libmpv");
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace corvanta::logging
