/*
 * Takes over the log sink for the lifetime of one object and keeps a copy of each record for a
 * test to read back. Logging threads and the reader meet under the recorder's mutex.
 */
#pragma once
// Records log events while alive.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/log.h"

namespace corvanta::app::tasks::test {

struct LoggedEvent {
    log::Level level;
    std::string message;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string field(const std::string& name) const {
        // The first match wins if a name occurs twice.
        for (const auto& [k, v] : fields)
            if (k == name) return v;
        return "<missing>";
    }
};

class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<Recorder>()) {
        // The previous sink isn't restored later, so keep only one capture alive at a time.
        log::uninstall_sink();
        log::install_sink(sink_);
    }
    ~LogCapture() { log::uninstall_sink(); }
    std::vector<LoggedEvent> events() const {
        std::lock_guard lock(sink_->mutex);
        return sink_->events;
    }

private:
    struct Recorder : log::Sink {
        bool enabled(log::Level, std::string_view) const override { return true; }
        void write(const log::Record& r) override {
            // Built before locking, so the mutex is held only for the push.
            LoggedEvent e{r.level, std::string(r.message), {}};
            for (const auto& f : r.fields) e.fields.emplace_back(std::string(f.name), f.value);
            std::lock_guard lock(mutex);
            events.push_back(std::move(e));
        }
        mutable std::mutex mutex;
        std::vector<LoggedEvent> events;
    };
    std::shared_ptr<Recorder> sink_;
};

}  // namespace corvanta::app::tasks::test
