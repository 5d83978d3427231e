/*
 * Puts a recording sink into the process-wide log so that a test can ask afterwards what was
 * logged. Each record is copied into owned strings on the logging thread, appended under the
 * sink's mutex, and handed back as copies taken under the same mutex, so worker threads may keep
 * logging while a test queries.
 */
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/log.h"

namespace corvanta::export_::test {

// Records every log event while alive.
class LogCapture {
public:
    struct Entry {
        log::Level level;
        std::string target;
        std::string message;
        std::vector<std::pair<std::string, std::string>> fields;
        [[nodiscard]] std::string field(const std::string& name) const {
            for (const auto& [k, v] : fields)
                if (k == name) return v;
            return "<missing>";
        }
    };

    LogCapture() : sink_(std::make_shared<Recorder>()) {
        log::uninstall_sink();
        log::install_sink(sink_);
    }
    ~LogCapture() { log::uninstall_sink(); }

    [[nodiscard]] std::vector<Entry> starting_with(const std::string& prefix) const {
        std::lock_guard lock(sink_->mutex);
        std::vector<Entry> out;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test; an empty prefix returns every entry.
        for (const Entry& e : sink_->entries)
            if (e.message.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

private:
    struct Recorder : log::Sink {
        bool enabled(log::Level, std::string_view) const override { return true; }
        void write(const log::Record& r) override {
            Entry e{r.level, std::string(r.target), std::string(r.message), {}};
            for (const log::Field& f : r.fields) e.fields.emplace_back(std::string(f.name), f.value);
            std::lock_guard lock(mutex);
            entries.push_back(std::move(e));
        }
        std::mutex mutex;
        std::vector<Entry> entries;
    };
    std::shared_ptr<Recorder> sink_;
};

}  // namespace corvanta::export_::test
