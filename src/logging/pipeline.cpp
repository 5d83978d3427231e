/*
 * Passes each accepted log record to the extra layers, to standard error and, through a queue, to
 * the daily file. Layers and the standard-error write run on the logging thread; the file is
 * written by a separate thread. The file writer sits behind an atomic shared pointer, so it can be
 * attached or detached while other threads log.
 */
#include "logging/pipeline.h"

#include <cerrno>
#include <unistd.h>

#include "core/thread_setup.h"
#include "logging/line_format.h"

namespace corvanta::logging {

// A short write continues with what is left: if 10 of 30 bytes go out, the next call gets the
// other 20. An interrupted call is repeated; after any other error the rest of the text is dropped
// without a report.
void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

NonBlockingFileWriter::NonBlockingFileWriter(std::unique_ptr<DailyFile> file, std::size_t capacity)
    : queue_(capacity), file_(std::move(file)) {
    // Started in the body, once the queue and the file exist, because the thread uses both at
    // once.
    thread_ = std::thread([this] {
        prepare_current_thread("log-writer");
        while (auto line = queue_.recv()) {
            file_->write(*line);
            // Flush whenever the queue runs dry so a crash loses as little as possible.
            if (queue_.size() == 0) file_->flush();
        }
        file_->flush();
    });
}

NonBlockingFileWriter::~NonBlockingFileWriter() { stop(); }

bool NonBlockingFileWriter::push(std::string line) { return queue_.try_send(std::move(line)); }

// The queue must be closed before the join, or the writer would keep waiting for lines and the
// join would not return. The joinable test lets the destructor follow an explicit stop().
void NonBlockingFileWriter::stop() {
    queue_.close();
    if (thread_.joinable()) thread_.join();
}

Pipeline::Pipeline(PipelineOptions options) : options_(std::move(options)) {
    if (!options_.stderr_writer) options_.stderr_writer = [](std::string_view line) { write_all(STDERR_FILENO, line); };
}

bool Pipeline::enabled(log::Level level, std::string_view target) const { return options_.filter.enabled(level, target); }

void Pipeline::write(const log::Record& record) {
    // This filter comes before everything else: a record refused here does not reach the file even
    // if the file filter would accept it.
    if (!options_.filter.enabled(record.level, record.target)) return;
    for (const Layer& layer : options_.layers) layer(record);
    const bool to_file = options_.file_filter.enabled(record.level, record.target);
    if (options_.colour) {
        // The coloured line cannot be reused for the file, so the record is formatted a second
        // time without escape codes.
        options_.stderr_writer(format_line(record, true));
        if (to_file)
            if (auto file = file_.load(std::memory_order_acquire)) file->push(format_line(record, false));
        return;
    }
    std::string line = format_line(record, false);
    // Standard error only views the line, so it must come before the move into the file queue.
    options_.stderr_writer(line);
    if (to_file)
        if (auto file = file_.load(std::memory_order_acquire)) file->push(std::move(line));
}

// A thread that loaded the old pointer just before the swap still holds a reference, so its push
// reaches a live object.
void Pipeline::attach_file(std::shared_ptr<NonBlockingFileWriter> writer) { file_.store(std::move(writer)); }

}  // namespace corvanta::logging
