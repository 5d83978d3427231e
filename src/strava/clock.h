#pragma once
// The wall clock of the Strava side, replaceable in tests (rate windows, cache ages, token expiry).
#include <chrono>
#include <cstdint>
#include <functional>

namespace corvanta::strava {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

[[nodiscard]] std::chrono::system_clock::time_point now();
// Whole seconds since 1970 (negative before).
[[nodiscard]] std::int64_t unix_now();
// An empty clock restores the system clock.
void set_clock_for_testing(WallClock clock);

}  // namespace corvanta::strava
