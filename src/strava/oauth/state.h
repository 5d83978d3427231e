#pragma once
// The state value that ties a callback to the sign-in that asked for it.
#include <string>

namespace corvanta::strava::oauth {

// 32 characters of A-Z a-z 0-9 from the kernel's random source, without modulo bias.
[[nodiscard]] std::string random_state();

}  // namespace corvanta::strava::oauth
