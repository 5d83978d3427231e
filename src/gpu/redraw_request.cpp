/*
 * Merges redraw requests from many threads into one flag that the window's loop takes.
 */
#include "gpu/redraw_request.h"

#include <atomic>
#include <mutex>

namespace corvanta::gpu {

namespace {
std::atomic<bool> g_requested{false};
std::mutex g_waker_mutex;
std::function<void()>& waker() {
    static std::function<void()> w;  // guarded by g_waker_mutex
    return w;
}
}  // namespace

void request_redraw() {
    // Set before the waker runs, so the woken loop finds it.
    g_requested.store(true, std::memory_order_release);
    // Held through the call: a waker calling back into here would deadlock.
    std::lock_guard lock(g_waker_mutex);
    if (waker()) waker()();
}

bool take_redraw_request() { return g_requested.exchange(false, std::memory_order_acq_rel); }

void set_redraw_waker(std::function<void()> w) {
    std::lock_guard lock(g_waker_mutex);
    waker() = std::move(w);
}

}  // namespace corvanta::gpu
