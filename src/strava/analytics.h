#pragma once
// Classifier of failed-request messages, for the analytics of a failed listing or load.
#include <string_view>

namespace corvanta::strava::analytics {

// Whether the message names a network failure (time-out, refused, reset, DNS, unreachable...).
[[nodiscard]] bool classify_network_error(std::string_view message);

}  // namespace corvanta::strava::analytics
