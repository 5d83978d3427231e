/*
 * Captures log output by installing a recorder as the log sink for the lifetime of a LogCapture.
 * Each record is copied into an Entry and appended under the recorder's mutex; the query methods
 * take the same mutex and return copies, so a test can read results while other threads still log.
 * The destructor uninstalls the sink but does not reinstate one that was there before.
 */
#pragma once
// Records every log event while alive, for tests that check what was logged.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"

namespace corvanta::test {

class LogCapture {
public:
    struct Entry {
        log::Level level;
        std::string target;
        std::string message;
        std::vector<std::pair<std::string, std::string>> fields;

        // The first field of that name wins when there are duplicates; an absent one gives the
        // marker text, not an empty string.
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
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<Entry> events() const {
        std::lock_guard lock(sink_->mutex);
        return sink_->entries;
    }

    [[nodiscard]] std::vector<Entry> with_message(const std::string& message) const {
        return select([&](const Entry& e) { return e.message == message; });
    }

    [[nodiscard]] std::vector<Entry> starting_with(const std::string& prefix) const {
        // Searching backwards from position 0 can only match at the start; an empty prefix selects
        // every event.
        return select([&](const Entry& e) { return e.message.rfind(prefix, 0) == 0; });
    }

private:
    template <class Pred>
    std::vector<Entry> select(Pred pred) const {
        std::lock_guard lock(sink_->mutex);
        std::vector<Entry> out;
        for (const Entry& e : sink_->entries)
            if (pred(e)) out.push_back(e);
        return out;
    }

    struct Recorder : log::Sink {
        bool enabled(log::Level, std::string_view) const override { return true; }
        void write(const log::Record& r) override {
            // Built before locking, so the mutex is held only for the append.
            Entry e{r.level, std::string(r.target), std::string(r.message), {}};
            for (const log::Field& f : r.fields) e.fields.emplace_back(std::string(f.name), f.value);
            std::lock_guard lock(mutex);
            entries.push_back(std::move(e));
        }
        mutable std::mutex mutex;
        std::vector<Entry> entries;
    };
    std::shared_ptr<Recorder> sink_;
};

}  // namespace corvanta::test
