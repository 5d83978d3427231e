/*
 * Keeps the usage and limits last reported by the server and decides from the clock whether the
 * usage still counts. rate_limit_from_headers parses the header pairs and stores them through
 * set_usage and set_limits; snapshot reads them back, with 0 for an ended window. Stored usage is
 * not cleared when its window ends, only read as 0. The wait until the next quarter hour is worked
 * out from the clock alone.
 */
#include "strava/client/rate_limit.h"

#include <charconv>
#include <fmt/format.h>

#include "strava/clock.h"

namespace corvanta::strava {
namespace {

std::int64_t unix_seconds(std::chrono::system_clock::time_point t) {
    return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Integer division in C++ rounds toward zero; this rounds down, so -1 over 900 gives -1 and not 0,
// and times before 1970 fall into the right window. b must not be 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The short window reported at `at` ends at the next quarter hour, the day at the next midnight.
bool ended(std::int64_t reported_at, std::int64_t now, std::int64_t window) {
    // Windows are aligned to the clock, not to the report: usage reported at second 890 has ended
    // at 905, as 905 / 900 is 1 and 890 / 900 is 0. A clock set back ends nothing.
    return floor_div(now, window) > floor_div(reported_at, window);
}

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Either half may be missing alone: "x,340" gives no first value and a second of 340.
struct Pair {
    std::optional<std::uint32_t> first;
    std::optional<std::uint32_t> second;
};

std::optional<Pair> read_pair(const std::optional<std::string>& value) {
    if (!value || !is_visible_header_value(*value)) return std::nullopt;
    std::string_view v = *value;
    const auto comma = v.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view rest = v.substr(comma + 1);
    const auto second_end = rest.find(',');
    // Parts after a second comma are ignored: "12, 340, 9" reads as 12 and 340. Without a second
    // comma the position is npos, and substr then takes the whole rest.
    return Pair{parse_u32(trim(v.substr(0, comma))), parse_u32(trim(rest.substr(0, second_end)))};
}

}  // namespace

std::string RateSnapshot::short_window() const { return fmt::format("{}/{}", usage_15min, limit_15min); }
std::string RateSnapshot::daily() const { return fmt::format("{}/{}", usage_daily, limit_daily); }
// Usage above the limit shows 0 left, as in "610/600 (0 left)", since the remainder is clamped.
std::string RateSnapshot::short_window_left() const {
    return fmt::format("{}/{} ({} left)", usage_15min, limit_15min, remaining_15min());
}
std::string RateSnapshot::daily_left() const {
    return fmt::format("{}/{} ({} left)", usage_daily, limit_daily, remaining_daily());
}

StravaRateLimit& StravaRateLimit::shared() {
    static StravaRateLimit budget;
    return budget;
}

RateSnapshot StravaRateLimit::snapshot(std::chrono::system_clock::time_point at) const {
    const std::int64_t t = unix_seconds(at);
    RateSnapshot s;
    s.usage_15min = ended(usage_15min_at_.load(), t, 900) ? 0 : usage_15min_.load();
    s.usage_daily = ended(usage_daily_at_.load(), t, 86'400) ? 0 : usage_daily_.load();
    s.limit_15min = limit_15min_.load();
    s.limit_daily = limit_daily_.load();
    return s;
}

RateSnapshot StravaRateLimit::snapshot() const { return snapshot(strava::now()); }

void StravaRateLimit::set_usage(std::optional<std::uint32_t> short_window, std::optional<std::uint32_t> daily,
                                std::chrono::system_clock::time_point at) {
    const std::int64_t t = unix_seconds(at);
    // A value and its time are stored together. An absent value keeps its old time too, so a
    // report on one window does not prolong the other.
    if (short_window) {
        usage_15min_.store(*short_window);
        usage_15min_at_.store(t);
    }
    if (daily) {
        usage_daily_.store(*daily);
        usage_daily_at_.store(t);
    }
}

void StravaRateLimit::set_limits(std::optional<std::uint32_t> short_window, std::optional<std::uint32_t> daily) {
    if (short_window) limit_15min_.store(*short_window);
    if (daily) limit_daily_.store(*daily);
}

void StravaRateLimit::reset() {
    usage_15min_ = 0;
    usage_daily_ = 0;
    limit_15min_ = 600;
    limit_daily_ = 6000;
    usage_15min_at_ = 0;
    usage_daily_at_ = 0;
}

void rate_limit_from_headers(StravaRateLimit& budget, const HeaderSource& headers, std::chrono::system_clock::time_point at) {
    if (auto usage = read_pair(headers.usage)) budget.set_usage(usage->first, usage->second, at);
    if (auto limit = read_pair(headers.limit)) budget.set_limits(limit->first, limit->second);
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
    // from_chars does not accept a leading plus, so one is taken off first; "++5" still fails at
    // the digit test.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The error code catches overflow, such as 4294967296; the end pointer catches trailing text,
    // such as "12a" or "12 ".
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

bool is_visible_header_value(std::string_view value) {
    for (unsigned char c : value)
        if (c != '\t' && (c < 32 || c > 126)) return false;
    // An empty value passes; parse_u32 and the comma search in read_pair turn it down later.
    return true;
}

std::uint32_t seconds_until_rate_limit_reset(std::chrono::system_clock::time_point at) {
    const std::int64_t t = unix_seconds(at);
    // The second modulo lifts negative remainders into 0 to 3599 for times before 1970.
    const std::int64_t second_of_hour = ((t % 3600) + 3600) % 3600;
    const std::int64_t m = (second_of_hour / 60) % 15;
    const std::int64_t s = second_of_hour % 60;
    // At 10:07:30 m is 7 and s is 30: 905 - 420 - 30 = 455, the 450 seconds to 10:15 plus 5.
    return static_cast<std::uint32_t>(905 - 60 * m - s);
}

std::uint32_t seconds_until_rate_limit_reset() { return seconds_until_rate_limit_reset(strava::now()); }

}  // namespace corvanta::strava
