#pragma once
// The process-wide Strava API budget, read from the rate-limit headers of every answer.
// Each window's usage also remembers when it was last reported, and counts as 0 once that window
// has ended (the next quarter hour for the short window, the next UTC midnight for the day), so an
// exhausted budget recovers without a restart although a refused request reaches no server.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::strava {

struct RateSnapshot {
    std::uint32_t usage_15min = 0;
    std::uint32_t usage_daily = 0;
    std::uint32_t limit_15min = 600;
    std::uint32_t limit_daily = 6000;

    [[nodiscard]] std::uint32_t remaining_15min() const { return limit_15min > usage_15min ? limit_15min - usage_15min : 0; }
    [[nodiscard]] std::uint32_t remaining_daily() const { return limit_daily > usage_daily ? limit_daily - usage_daily : 0; }
    // "12/600" and "12/600 (588 left)".
    [[nodiscard]] std::string short_window() const;
    [[nodiscard]] std::string daily() const;
    [[nodiscard]] std::string short_window_left() const;
    [[nodiscard]] std::string daily_left() const;
};

class StravaRateLimit {
public:
    static StravaRateLimit& shared();

    // The counters as they count at `at` (usage of an ended window reads 0).
    [[nodiscard]] RateSnapshot snapshot(std::chrono::system_clock::time_point at) const;
    [[nodiscard]] RateSnapshot snapshot() const;

    // Stores the two values of a header pair; absent values leave their counter unchanged.
    void set_usage(std::optional<std::uint32_t> short_window, std::optional<std::uint32_t> daily,
                   std::chrono::system_clock::time_point at);
    void set_limits(std::optional<std::uint32_t> short_window, std::optional<std::uint32_t> daily);

    // Back to 0 of 600 and 0 of 6000 (tests).
    void reset();

private:
    std::atomic<std::uint32_t> usage_15min_{0};
    std::atomic<std::uint32_t> usage_daily_{0};
    std::atomic<std::uint32_t> limit_15min_{600};
    std::atomic<std::uint32_t> limit_daily_{6000};
    std::atomic<std::int64_t> usage_15min_at_{0};  // Unix seconds of the last report
    std::atomic<std::int64_t> usage_daily_at_{0};
};

struct HeaderSource {
    std::optional<std::string> usage;  // X-RateLimit-Usage
    std::optional<std::string> limit;  // X-RateLimit-Limit
};

// Each header is read on its own: a value with a byte other than tab or visible ASCII, or
// without a comma, changes nothing; each of its first two parts that reads as a u32 is stored.
void rate_limit_from_headers(StravaRateLimit& budget, const HeaderSource& headers, std::chrono::system_clock::time_point at);

// A u32 in decimal with an optional leading "+", nothing else.
[[nodiscard]] std::optional<std::uint32_t> parse_u32(std::string_view text);
// True when every byte is tab or 32..126.
[[nodiscard]] bool is_visible_header_value(std::string_view value);

// Seconds to the next quarter hour plus 5: 905 - 60 * (minute mod 15) - second, in [6, 905].
[[nodiscard]] std::uint32_t seconds_until_rate_limit_reset(std::chrono::system_clock::time_point at);
[[nodiscard]] std::uint32_t seconds_until_rate_limit_reset();

}  // namespace corvanta::strava
