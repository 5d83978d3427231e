/*
 * Converts between text, Unix seconds and a UTC time held as 64-bit nanoseconds since 1970. The
 * parsers first reduce text to whole seconds plus nanoseconds; from_parts then joins them and is
 * the one place where their range is checked. Formatting runs the other way: split() breaks a time
 * into day and time of day, and civil_from_days, the inverse of days_from_civil, supplies the
 * date. The calendar is proleptic Gregorian and leap seconds are not represented.
 */
#include "telemetry/importers/time_text.h"

#include <fmt/format.h>
#include <limits>

#include "core/numeric.h"

namespace corvanta::telemetry::time_text {

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) noexcept {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the end of its year.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years, which keeps `yoe` within 0
    // to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // March to July spans 153 days in five months, and the pattern repeats from August, so this
    // formula gives the days before a month without a table.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01. For
    // 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

namespace {

struct Civil {
    std::int64_t y;
    unsigned m, d;
};

Civil civil_from_days(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365; the last term keeps the final day of a
    // 400-year era in year 399 rather than 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February move back into the next civil year. Day 0 gives yoe = 369, doy = 306,
    // mp = 10, hence d = 1, m = 1 and the year 1969 + 1.
    return {y + (m <= 2), m, d};
}

// Takes exactly n ASCII digits, with no sign or spaces. On failure `out` may hold a partial value.
bool digits(std::string_view s, std::size_t pos, std::size_t n, unsigned& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + static_cast<unsigned>(s[i] - '0');
    }
    return true;
}

}  // namespace

bool valid_date(std::int64_t y, unsigned m, unsigned d) noexcept {
    // The month must be checked before it indexes kDays.
    if (m < 1 || m > 12 || d < 1) return false;
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned max = kDays[m - 1];
    // 2000 is a leap year, 1900 is not.
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
    return d <= max;
}

std::optional<UtcTime> from_parts(std::int64_t unix_seconds, std::int64_t nanos) noexcept {
    // 128 bits hold the product for any 64-bit seconds value, so the range can be tested after the
    // multiplication. The representable span runs from 1677 to 2262.
    const __int128 total = static_cast<__int128>(unix_seconds) * 1'000'000'000 + nanos;
    if (total > std::numeric_limits<std::int64_t>::max() || total < std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    return UtcTime(std::chrono::nanoseconds(static_cast<std::int64_t>(total)));
}

UtcTime from_unix_seconds(double seconds) noexcept {
    // A double near 1.7e18 moves in steps of 256, so present-day times are not exact to the
    // nanosecond here; parse_unix_seconds works on the digits and avoids that.
    return UtcTime(std::chrono::nanoseconds(round_half_away_i64(seconds * 1'000'000'000.0)));
}

std::optional<UtcTime> parse_unix_seconds(std::string_view s) {
    std::size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++i;
    const std::size_t int_start = i;
    std::int64_t seconds = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        // Tested before multiplying, so that seconds * 10 + 9 still fits in 64 bits.
        if (seconds > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return std::nullopt;
        seconds = seconds * 10 + (s[i] - '0');
    }
    bool any_digit = i > int_start;
    std::int64_t nanos = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::int64_t scale = 100'000'000;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            nanos += (s[i] - '0') * scale;
            // `scale` reaches 0 after nine digits, so further ones are accepted but cut off, not
            // rounded.
            scale /= 10;
            any_digit = true;
        }
    }
    // "5." and ".5" pass; ".", "-" and anything with trailing characters do not.
    if (!any_digit || i != s.size()) return std::nullopt;
    // Both parts take the sign: "-1.5" becomes -1 second and -500,000,000 nanoseconds.
    return negative ? from_parts(-seconds, -nanos) : from_parts(seconds, nanos);
}

namespace {

// Seconds since the epoch and nanoseconds of an RFC 3339 text, however far from 1970.
std::optional<std::pair<std::int64_t, std::int64_t>> rfc3339_parts(std::string_view s) {
    unsigned y, mo, d, h, mi, sec;
    // The shortest accepted text has 20 characters, such as "2024-01-01T00:00:00Z"; this length
    // test covers the fixed indexes up to 19 used below.
    if (!digits(s, 0, 4, y) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' || !digits(s, 8, 2, d))
        return std::nullopt;
    if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
    if (!digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, sec))
        return std::nullopt;
    std::size_t i = 19;
    std::int64_t nanos = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t start = i;
        std::int64_t scale = 100'000'000;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            nanos += (s[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
        if (i == start) return std::nullopt;
    }
    // A zone is mandatory, so text that ends right after the fraction is refused.
    if (i >= s.size()) return std::nullopt;
    std::int64_t offset_seconds = 0;
    if (s[i] == 'Z' || s[i] == 'z') {
        ++i;
    } else if (s[i] == '+' || s[i] == '-') {
        unsigned oh, om;
        if (!digits(s, i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' || !digits(s, i + 4, 2, om)) return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        offset_seconds = (s[i] == '-' ? -1 : 1) * static_cast<std::int64_t>(oh * 3600 + om * 60);
        i += 6;
    } else {
        return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // Second 60 is refused, so a leap second does not parse.
    if (!valid_date(y, mo, d) || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    // The offset is subtracted because local time runs ahead of UTC for a positive one:
    // 12:00+02:00 is 10:00Z.
    const std::int64_t unix = days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + sec - offset_seconds;
    return std::pair{unix, nanos};
}

}  // namespace

std::optional<UtcTime> parse_rfc3339(std::string_view s) {
    const auto parts = rfc3339_parts(s);
    return parts ? from_parts(parts->first, parts->second) : std::nullopt;
}

std::optional<UtcTime> parse_rfc3339_clamped(std::string_view s) {
    const auto parts = rfc3339_parts(s);
    if (!parts) return std::nullopt;
    if (auto t = from_parts(parts->first, parts->second)) return t;
    // Only times out of range reach this line, malformed text having returned above; the sign of
    // the seconds tells which end was passed.
    return parts->first < 0 ? UtcTime::min() : UtcTime::max();
}

namespace {

struct Split {
    Civil date;
    unsigned h, m, s;
    std::int64_t nanos;
};

Split split(UtcTime t) {
    const std::int64_t ns = t.time_since_epoch().count();
    std::int64_t secs = ns / 1'000'000'000;
    std::int64_t nanos = ns % 1'000'000'000;
    // Division truncates toward zero, so times before 1970 borrow from the next larger unit. For
    // -1 ns, nanos becomes 999,999,999 and secs -1; then sod becomes 86399 and days -1, giving
    // 1969-12-31T23:59:59.999999999.
    if (nanos < 0) nanos += 1'000'000'000, --secs;
    std::int64_t days = secs / 86400;
    std::int64_t sod = secs % 86400;
    if (sod < 0) sod += 86400, --days;
    return {civil_from_days(days), static_cast<unsigned>(sod / 3600), static_cast<unsigned>(sod / 60 % 60),
            static_cast<unsigned>(sod % 60), nanos};
}

}  // namespace

std::string format_rfc3339(UtcTime t) {
    const Split p = split(t);
    std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", p.date.y, p.date.m, p.date.d, p.h, p.m, p.s);
    // Writes the shortest of 0, 3, 6 or 9 digits that loses nothing: 500,000,000 gives ".500",
    // 1,500,000 gives ".001500" and 1,500 gives ".000001500".
    if (p.nanos != 0) {
        if (p.nanos % 1'000'000 == 0)
            out += fmt::format(".{:03}", p.nanos / 1'000'000);
        else if (p.nanos % 1'000 == 0)
            out += fmt::format(".{:06}", p.nanos / 1'000);
        else
            out += fmt::format(".{:09}", p.nanos);
    }
    out += 'Z';
    return out;
}

std::string format_rfc3339_millis(UtcTime t) {
    const Split p = split(t);
    // The milliseconds are cut, not rounded, so 999,999,999 ns prints as ".999" and no carry into
    // the seconds is needed.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", p.date.y, p.date.m, p.date.d, p.h, p.m, p.s,
                       p.nanos / 1'000'000);
}

}  // namespace corvanta::telemetry::time_text
