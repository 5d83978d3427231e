#include "logging/init.h"

#include <cstdio>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "logging/line_format.h"
#include "platform/files.h"
#include "platform/folders.h"

#ifndef CORVANTA_VERSION
#define CORVANTA_VERSION "0.0.0"
#endif

namespace corvanta::logging {

std::string_view app_version() { return CORVANTA_VERSION; }
std::string_view os_name() { return "linux"; }
std::string_view arch_name() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#else
    return "unknown";
#endif
}
std::string_view build_kind() {
#ifdef NDEBUG
    return "release";
#else
    return "debug";
#endif
}

LogGuard::LogGuard(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<NonBlockingFileWriter> writer)
    : pipeline_(std::move(pipeline)), writer_(std::move(writer)) {}

LogGuard& LogGuard::operator=(LogGuard&& other) noexcept {
    if (this != &other) {
        release();
        pipeline_ = std::move(other.pipeline_);
        writer_ = std::move(other.writer_);
    }
    return *this;
}

LogGuard::~LogGuard() { release(); }

void LogGuard::release() {
    if (pipeline_) pipeline_->attach_file(nullptr);
    if (writer_) writer_->stop();
    writer_.reset();
    pipeline_.reset();
}

std::filesystem::path log_directory() {
    const std::filesystem::path base = platform::roaming_data_dir();
    // Without a per-user folder the logs go to the working folder, and "." is what the user is told.
    if (base.empty()) return ".";
    return base / "Corvanta" / "logs";
}

Result<LogGuard> init_logging(LoggingOptions options) {
    LineWriter to_stderr =
        options.stderr_writer ? options.stderr_writer : LineWriter([](std::string_view l) { write_all(STDERR_FILENO, l); });
    PipelineOptions p;
    p.filter = filter_from_environment();
    p.file_filter = LogFilter::default_filter();
    p.colour = colour_wanted_from_environment();
    p.stderr_writer = to_stderr;
    p.layers = std::move(options.layers);

    const std::filesystem::path dir = options.log_dir.empty() ? log_directory() : options.log_dir;
    // The logs name the projects and clips opened: a folder the user's alone. A log that cannot be
    // opened (a link out of the data folder or to nothing, a pipe or a folder at today's name) is
    // not written: the log goes to standard error alone, with one line saying why and where, and
    // the editor still starts.
    std::shared_ptr<NonBlockingFileWriter> writer;
    const auto no_file = [&](const std::string& why) {
        to_stderr(fmt::format("Warning: no log file is written, the log goes to standard error only: {}\n", why));
    };
    if (auto made = platform::make_private_folders(dir, platform::roaming_data_dir()); !made) {
        no_file(made.error().message);
    } else if (auto file = DailyFile::open(DailyFile::Options{dir, "corvanta", "log", 7, options.clock}); !file) {
        no_file(file.error().message);
    } else {
        writer = std::make_shared<NonBlockingFileWriter>(std::move(*file));
    }
    auto pipeline = std::make_shared<Pipeline>(std::move(p));
    if (writer) pipeline->attach_file(writer);
    if (!log::install_sink(pipeline)) {
        if (writer) writer->stop();
        return fail("failed to set global default subscriber");
    }
    LogGuard guard(pipeline, writer);
    log::event(log::Level::Info, "corvanta", "Corvanta started",
               {{"version", app_version()},
                {"os", os_name()},
                {"arch", arch_name()},
                {"build", build_kind()},
                {"log_dir", dir.string()}});
    return guard;
}

std::string diagnostic_info_text() {
    const unsigned v = avformat_version();
    return fmt::format(
        "Corvanta v{}\nOS: {} ({})\nBuild: {}\nLog directory: {}\nFFmpeg (avformat): {}.{}.{}\nVideo backend: libmpv\n",
        app_version(), os_name(), arch_name(), build_kind(), log_directory().string(), v >> 16, (v >> 8) & 0xFF, v & 0xFF);
}

}  // namespace corvanta::logging
