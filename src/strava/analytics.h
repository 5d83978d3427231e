#pragma once
// Classifiers of failed-request messages, for the analytics of a failed listing or load.
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvanta::strava::analytics {

// The digits right after the first "API error (", when they form a u16.
[[nodiscard]] std::optional<std::uint16_t> api_error_status(std::string_view message);
// Whether the message names a network failure (time-out, refused, reset, DNS, unreachable...).
[[nodiscard]] bool classify_network_error(std::string_view message);

}  // namespace corvanta::strava::analytics
