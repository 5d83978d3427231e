#pragma once
// The first failure one of the export's threads stops on. A thread that stops closes its
// channels, so the others fail after it with texts that only echo the closing ("GPU thread
// disconnected unexpectedly"); the job names the noted one.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace corvanta::export_::service {

class FailureNote {
public:
    // Keeps the first text only.
    void note(std::string text) {
        std::lock_guard lock(mutex_);
        if (!first_) first_ = std::move(text);
    }
    [[nodiscard]] std::optional<std::string> first() const {
        std::lock_guard lock(mutex_);
        return first_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::string> first_;
};

using SharedFailureNote = std::shared_ptr<FailureNote>;

}  // namespace corvanta::export_::service
