#pragma once
// Start-up of the log pipeline and the texts that name where the logs are.
#include <filesystem>
#include <memory>
#include <string>

#include "core/result.h"
#include "logging/pipeline.h"

namespace corvanta::logging {

// Keeps the log file writer alive; dropping it writes every queued line and stops the writer thread.
class LogGuard {
public:
    LogGuard() = default;
    LogGuard(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<NonBlockingFileWriter> writer);
    LogGuard(LogGuard&&) noexcept = default;
    LogGuard& operator=(LogGuard&&) noexcept;
    ~LogGuard();

    const std::shared_ptr<Pipeline>& pipeline() const { return pipeline_; }

private:
    void release();
    std::shared_ptr<Pipeline> pipeline_;
    std::shared_ptr<NonBlockingFileWriter> writer_;
};

struct LoggingOptions {
    std::vector<Layer> layers;      // e.g. the crash-report layer
    std::filesystem::path log_dir;  // empty: log_directory()
    Clock clock;                    // for the daily file; empty: system clock
    LineWriter stderr_writer;       // empty: standard error
};

// Builds the pipeline (filter from CORVANTA_LOG, standard error with colours unless NO_COLOR, the
// daily file `corvanta.<UTC date>.log` keeping seven files) and installs it process-wide, then logs
// "Corvanta started". Fails only with "failed to set global default subscriber". A log that
// cannot be opened (a folder that cannot be made or made the user's alone, a link out of the data
// folder or to nothing, a pipe or a folder at today's name) gets no file: standard error carries
// the log, after one warning line that says why and names the path.
Result<LogGuard> init_logging(LoggingOptions options = {});

// `Corvanta/logs` under the roaming data folder ("." when that folder is unknown).
std::filesystem::path log_directory();

// The text of "Copy Diagnostic Info": version, OS, build, log folder, FFmpeg version, video back end.
std::string diagnostic_info_text();

// Facts about this build, used in start-up lines.
std::string_view app_version();
std::string_view os_name();
std::string_view arch_name();
std::string_view build_kind();

}  // namespace corvanta::logging
