#pragma once
// Slider settle timers: every movement within 350 ms of the previous one belongs to the same
// gesture, so the gesture is one undo step.
#include <chrono>
#include <optional>
#include <utility>

#include "ui/task.h"

namespace corvanta::app::tasks {

inline constexpr std::chrono::milliseconds kSettleDelay{350};

// The settled message, 350 ms from now on the runtime's timer.
template <class M>
ui::Task<M> settle_timer(M settled) {
    return ui::Task<M>::after(kSettleDelay, std::move(settled));
}

// The grouping window of one slider (application state; lives with the style handlers).
template <class Key, class TimePoint = std::chrono::steady_clock::time_point>
class SettleWindow {
public:
    // A movement of `key`'s slider at `now`. True when it opens a new gesture: push an undo
    // snapshot first. The deadline moves to now + 350 ms either way.
    bool moved(const Key& key, TimePoint now) {
        bool fresh = !open_ || open_->first != key || now >= open_->second;
        open_ = std::make_pair(key, now + kSettleDelay);
        return fresh;
    }
    // A settle timer fired at `now`: the window closes only once its deadline has passed; a
    // slider that moved again keeps it open for its own later timer.
    bool settled(TimePoint now) {
        if (open_ && now >= open_->second) {
            open_.reset();
            return true;
        }
        return false;
    }

private:
    std::optional<std::pair<Key, TimePoint>> open_;
};

}  // namespace corvanta::app::tasks
