#pragma once
// A condition variable that the service's long waits (the pause between segment batches, the
// wait for the sign-in callback) sleep on, so that cancel and shut-down wake them at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace corvanta::strava {

class Waker {
public:
    // Call after changing what a waiter's predicate reads.
    void notify() {
        { std::lock_guard lock(mutex_); }
        cv_.notify_all();
    }
    // True when `stop` became true, false when the time ran out.
    template <typename Rep, typename Period, typename Pred>
    bool wait_for(std::chrono::duration<Rep, Period> timeout, Pred stop) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, timeout, stop);
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
};

}  // namespace corvanta::strava
