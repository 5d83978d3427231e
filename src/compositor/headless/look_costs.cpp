/*
 * Adds up draw and read-back costs per look kind in one process-wide map behind a mutex, until
 * take_look_costs hands the tally over and empties it.
 */
#include "compositor/headless/look_costs.h"

#include <mutex>

namespace corvanta::compositor::headless {

namespace {

std::mutex g_mutex;
LookCosts g_costs;  // guarded by g_mutex

// A negative duration counts as zero; cast to unsigned it would become a huge figure.
std::uint64_t ns(std::chrono::nanoseconds d) { return d.count() > 0 ? static_cast<std::uint64_t>(d.count()) : 0; }

}  // namespace

void add_look_draw(std::uint8_t kind, std::chrono::nanoseconds spent) {
    std::lock_guard lock(g_mutex);
    auto& c = g_costs[kind];
    ++c.draws;
    c.draw_ns += ns(spent);
}

void add_look_blit(std::uint8_t kind, bool drawn, std::chrono::nanoseconds waited) {
    std::lock_guard lock(g_mutex);
    auto& c = g_costs[kind];
    ++(drawn ? c.drawn : c.kept);
    c.wait_ns += ns(waited);
}

LookCosts take_look_costs() {
    std::lock_guard lock(g_mutex);
    LookCosts out;
    // Swapped under the lock, so no addition is lost or counted twice between two takes.
    out.swap(g_costs);
    return out;
}

}  // namespace corvanta::compositor::headless
