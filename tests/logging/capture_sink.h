/*
 * Copies log records into memory so a test can examine them after the code under test has run. A
 * sink turns each record into an event that owns its strings, and a scoped object puts that sink
 * in the global slot for its own lifetime.
 */
#pragma once
// Test sink that records every event it is given.
#include <mutex>
#include <string>
#include <vector>

#include "core/log.h"

namespace corvanta::testing {

struct CapturedEvent {
    log::Level level;
    std::string target;
    std::string message;
    std::vector<std::pair<std::string, std::string>> fields;

    std::string field(std::string_view name) const {
        // The first field of that name wins; a missing one gives a marker text, so a test can
        // expect absence with a plain string comparison.
        for (const auto& [n, v] : fields)
            if (n == name) return v;
        return "<absent>";
    }
};

class CaptureSink : public log::Sink {
public:
    bool enabled(log::Level, std::string_view) const override { return true; }
    void write(const log::Record& r) override {
        std::lock_guard lock(mutex_);
        CapturedEvent e{r.level, std::string(r.target), std::string(r.message), {}};
        for (const auto& f : r.fields) e.fields.emplace_back(std::string(f.name), f.value);
        events_.push_back(std::move(e));
    }
    std::vector<CapturedEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<CapturedEvent> events_;
};

// Installs a CaptureSink for the life of the object.
class ScopedCapture {
public:
    ScopedCapture() : sink_(std::make_shared<CaptureSink>()) {
        // The sink that was there before is dropped and is not put back when the capture ends.
        log::uninstall_sink();
        log::install_sink(sink_);
    }
    ~ScopedCapture() { log::uninstall_sink(); }
    std::vector<CapturedEvent> events() const { return sink_->events(); }

private:
    std::shared_ptr<CaptureSink> sink_;
};

}  // namespace corvanta::testing
