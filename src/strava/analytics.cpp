/*
 * Examines a failed request's message text in two independent ways: one function pulls a numeric
 * status out of it, the other looks for known network-failure phrases. A message that fits neither
 * gives nullopt and false.
 */
#include "strava/analytics.h"

#include <string>

namespace corvanta::strava::analytics {
namespace {

// The decimal digits right after the first `opening`, when there is at least one and they form a u16.
std::optional<std::uint16_t> status_after(std::string_view message, std::string_view opening) {
    const auto at = message.find(opening);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t i = at + opening.size();
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (i < message.size() && message[i] >= '0' && message[i] <= '9') {
        value = value * 10 + static_cast<std::uint32_t>(message[i] - '0');
        // Checked after each digit, so value is at most 65535 before the next multiplication and
        // cannot overflow 32 bits; 70000 is refused at its fifth digit.
        if (value > 0xFFFF) return std::nullopt;
        ++i;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<std::uint16_t> api_error_status(std::string_view message) { return status_after(message, "API error ("); }

bool classify_network_error(std::string_view message) {
    std::string m(message);
    // The needles below are lower case, so the copy must be too; only A to Z is folded, whatever
    // the locale.
    for (char& c : m)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (std::string_view needle : {"timeout", "connection refused", "connection reset", "dns", "no route to host",
                                    "network is unreachable", "unable to resolve"})
        if (m.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace corvanta::strava::analytics
