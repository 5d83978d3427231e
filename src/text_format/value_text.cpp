/*
 * Formats dates, clip times and parameter numbers for display, and parses typed colours. Each
 * formatter picks its text by comparing a count or a difference with fixed limits, and month names
 * come from a table here so that the locale has no influence. The two colour parsers differ in how
 * many leading "#" they strip and then share one digit reader. Nothing is kept between calls.
 */
#include "text_format/value_text.h"

#include <cmath>
#include <ctime>
#include <fmt/format.h>

#include "core/numeric.h"

namespace corvanta::text_format {

namespace {

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// `one` is the complete singular text, its number included, while `many` gets the count put in
// front.
std::string plural(std::int64_t n, std::string_view one, std::string_view many) {
    return n == 1 ? std::string(one) : fmt::format("{} {}", n, many);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::array<std::uint8_t, 3>> six_digits(std::string_view t) {
    if (t.size() != 6) return std::nullopt;
    std::array<std::uint8_t, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        // The high digit comes first, so "ff6b35" gives 255, 107 and 53. The -1 for a non-digit
        // must be caught before the two are combined.
        const int hi = hex_digit(t[2 * i]), lo = hex_digit(t[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

}  // namespace

std::string format_relative_date(std::chrono::system_clock::time_point when, std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const std::int64_t s = duration_cast<seconds>(now - when).count();  // truncated toward zero
    constexpr std::int64_t kDay = 86400;
    // A `when` later than `now` makes s negative and also ends here.
    if (s < 60) return "Just now";
    if (s < 3600) return plural(s / 60, "1 minute ago", "minutes ago");
    if (s < kDay) return plural(s / 3600, "1 hour ago", "hours ago");
    // Days are elapsed spans of 24 hours, not calendar days: 47 hours ago still reads "Yesterday".
    if (s < 2 * kDay) return "Yesterday";
    if (s < 7 * kDay) return fmt::format("{} days ago", s / kDay);
    // Weeks are cut down to whole ones: 13 days read "1 week ago" and 29 days "4 weeks ago".
    if (s < 30 * kDay) return plural(s / (7 * kDay), "1 week ago", "weeks ago");
    const std::time_t t = system_clock::to_time_t(when);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "";
    return fmt::format("{} {:02}, {}", kMonths[static_cast<std::size_t>(local.tm_mon) % 12], local.tm_mday, local.tm_year + 1900);
}

std::string format_utc_month_day(std::chrono::system_clock::time_point when) {
    // floor, unlike a truncating cast, also gives the right day for times before 1970.
    const auto day = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(when));
    // Months count from 1 but the table from 0; adding 11 modulo 12 maps January to 0 and December
    // to 11.
    return fmt::format("{} {:02}", kMonths[(static_cast<unsigned>(day.month()) + 11) % 12], static_cast<unsigned>(day.day()));
}

std::string format_clip_time(double seconds) {
    // Works in tenths, 600 to a minute and 36,000 to an hour. 59.96 rounds to 600 and reads
    // "1:00.0".
    const auto t = saturating_cast<std::uint64_t>(std::round(std::fmax(seconds, 0.0) * 10.0));
    const std::uint64_t sec_tenths = t % 600;
    if (t < 36000) return fmt::format("{}:{:02}.{}", t / 600, sec_tenths / 10, sec_tenths % 10);
    return fmt::format("{}:{:02}:{:02}.{}", t / 36000, (t / 600) % 60, sec_tenths / 10, sec_tenths % 10);
}

std::string format_number(double value) {
    std::string out;
    // NaN and infinities fail this test and take the other branch. Zeros are stripped there alone,
    // so 100 keeps its own.
    if (std::fabs(value - std::trunc(value)) < 1e-6) {
        out = fmt::format("{:.0f}", std::trunc(value));
    } else {
        out = fmt::format("{:.3f}", value);
        while (!out.empty() && out.back() == '0') out.pop_back();
        // Rounding can leave no decimals: 1.9999 prints as "2.000" and ends as "2".
        if (!out.empty() && out.back() == '.') out.pop_back();
    }
    // Small negative values get here, such as -0.0002, which prints as "-0.000" and is stripped to
    // "-0".
    if (out == "-0") out = "0";
    return out;
}

std::optional<std::array<std::uint8_t, 3>> parse_hex_rgb_lenient(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    return six_digits(text);
}

std::optional<std::array<std::uint8_t, 3>> parse_hex_rgb_strict(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    return six_digits(text);
}

}  // namespace corvanta::text_format
