/*
 * Serves the current time from a replaceable clock kept behind one mutex, falling back to the
 * system clock when none is set.
 */
#include "strava/clock.h"

#include <memory>
#include <mutex>

namespace corvanta::strava {
namespace {

std::mutex& clock_mutex() {
    static std::mutex m;
    return m;
}
WallClock& test_clock() {  // guarded by clock_mutex()
    static WallClock c;
    return c;
}

}  // namespace

std::chrono::system_clock::time_point now() {
    // The lock is held while the test clock runs, so that clock must not call now() or
    // set_clock_for_testing() itself.
    std::lock_guard lock(clock_mutex());
    return test_clock() ? test_clock()() : std::chrono::system_clock::now();
}

std::int64_t unix_now() { return std::chrono::floor<std::chrono::seconds>(now().time_since_epoch()).count(); }

void set_clock_for_testing(WallClock clock) {
    std::lock_guard lock(clock_mutex());
    test_clock() = std::move(clock);
}

}  // namespace corvanta::strava
