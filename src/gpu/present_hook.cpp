/*
 * Keeps one callback and a count of presents; the count is atomic because other threads read it.
 */
#include "gpu/present_hook.h"

#include <atomic>

namespace corvanta::gpu {

namespace {
BeforePresent& hook() {
    static BeforePresent h;
    return h;
}
std::atomic<std::uint64_t> g_presents{0};
}  // namespace

std::uint64_t presented_frames() { return g_presents.load(std::memory_order_relaxed); }

void set_before_present(BeforePresent h) { hook() = std::move(h); }

void run_before_present(int drawable_width, int drawable_height) {
    // Counted first, so the callback finds its own frame included in presented_frames.
    g_presents.fetch_add(1, std::memory_order_relaxed);
    if (hook()) hook()(drawable_width, drawable_height);
}

}  // namespace corvanta::gpu
