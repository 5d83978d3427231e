#pragma once
// Classifiers of failed-request messages, for the analytics of a failed listing or load.
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvanta::strava::analytics {

// The decimal digits right after the first `opening` in the message, when there is at least one
// and they form a u16: the HTTP status that a failure text carries.
[[nodiscard]] std::optional<std::uint16_t> status_after(std::string_view message, std::string_view opening);
// The digits right after the first "API error (", when they form a u16.
[[nodiscard]] std::optional<std::uint16_t> api_error_status(std::string_view message);
// Whether the message names a network failure (time-out, refused, reset, DNS, unreachable...).
[[nodiscard]] bool classify_network_error(std::string_view message);

}  // namespace corvanta::strava::analytics
