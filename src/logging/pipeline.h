#pragma once
// The process-wide log pipeline: a global filter, extra layers (the crash-report layer), the
// standard-error writer and the non-blocking daily file writer with a filter of its own.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/channel.h"
#include "core/log.h"
#include "logging/daily_file.h"
#include "logging/filter.h"

namespace corvanta::logging {

// Lines for the log file go through a bounded queue to a writer thread; when the queue is
// full further lines are dropped, so a logging thread never waits for the disk.
class NonBlockingFileWriter {
public:
    static constexpr std::size_t kDefaultCapacity = 128'000;

    NonBlockingFileWriter(std::unique_ptr<DailyFile> file, std::size_t capacity = kDefaultCapacity);
    ~NonBlockingFileWriter();  // same as stop()
    NonBlockingFileWriter(const NonBlockingFileWriter&) = delete;
    NonBlockingFileWriter& operator=(const NonBlockingFileWriter&) = delete;

    // False when the line was dropped (queue full or writer stopped).
    bool push(std::string line);
    // Writes every queued line, flushes the file and joins the writer thread.
    void stop();

private:
    Channel<std::string> queue_;
    std::unique_ptr<DailyFile> file_;  // touched only by the writer thread until stop()
    std::thread thread_;
};

using Layer = std::function<void(const log::Record&)>;
using LineWriter = std::function<void(std::string_view)>;

struct PipelineOptions {
    LogFilter filter = LogFilter::default_filter();
    LogFilter file_filter = LogFilter::default_filter();
    bool colour = true;
    LineWriter stderr_writer;  // defaults to one write(2) per line on standard error
    std::vector<Layer> layers;
};

class Pipeline : public log::Sink {
public:
    explicit Pipeline(PipelineOptions options);

    bool enabled(log::Level level, std::string_view target) const override;
    void write(const log::Record& record) override;

    // Lines that pass the file filter go to `writer` from now on (nullptr detaches it).
    void attach_file(std::shared_ptr<NonBlockingFileWriter> writer);

private:
    PipelineOptions options_;
    std::atomic<std::shared_ptr<NonBlockingFileWriter>> file_;
};

// Writes all of `text` to `fd` with write(2), retrying short writes.
void write_all(int fd, std::string_view text);

}  // namespace corvanta::logging
