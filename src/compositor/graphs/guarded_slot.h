#pragma once
// An optional value behind its own lock, with the poisoned state a failure while holding the lock
// leaves behind: a poisoned slot gives nothing and drops what is set into it.
#include <mutex>
#include <optional>
#include <utility>

namespace corvanta::compositor::drawing::tilemap {

template <typename T>
class GuardedSlot {
public:
    [[nodiscard]] std::optional<T> get() const {
        std::lock_guard lock(mutex_);
        if (poisoned_) return std::nullopt;
        return value_;
    }
    void set(std::optional<T> v) {
        std::lock_guard lock(mutex_);
        if (!poisoned_) value_ = std::move(v);
    }
    // Runs f(value) under the lock; an exception from f poisons the slot and gives nothing.
    template <typename F>
    auto with(F&& f) -> std::optional<decltype(f(std::declval<std::optional<T>&>()))> {
        std::lock_guard lock(mutex_);
        if (poisoned_) return std::nullopt;
        try {
            return f(value_);
        } catch (...) {
            poisoned_ = true;
            return std::nullopt;
        }
    }
    [[nodiscard]] bool poisoned() const {
        std::lock_guard lock(mutex_);
        return poisoned_;
    }
    void poison() {
        std::lock_guard lock(mutex_);
        poisoned_ = true;
    }

private:
    mutable std::mutex mutex_;  // guards value_ and poisoned_
    std::optional<T> value_;
    bool poisoned_ = false;
};

}  // namespace corvanta::compositor::drawing::tilemap
