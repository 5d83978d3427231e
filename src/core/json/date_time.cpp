/*
 * Turns RFC 3339 text into UTC instants and back. Parsing first tries a fixed-position reader for
 * the common layouts; when that declines, a cursor walks the text from the start and produces
 * either the value or the error text. Both paths assemble the instant from a calendar day plus
 * time-of-day durations, and the cursor path also subtracts the offset. Formatting splits an
 * instant the opposite way and fills a stack buffer digit by digit.
 */
#include "core/json/date_time.h"

#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <optional>

namespace corvanta::json {
namespace {

// Holds a view, so the text must outlive it. The position only moves forward, and peek() does no
// bounds check: test at_end() first.
class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}
    bool at_end() const { return i_ >= s_.size(); }
    char peek() const { return s_[i_]; }
    void bump() { ++i_; }
    std::size_t rest() const { return s_.size() - i_; }

    // Exactly n digits.
    Result<int> digits(int n) {
        int v = 0;
        for (int k = 0; k < n; ++k) {
            if (at_end()) return fail("premature end of input");
            char c = s_[i_];
            if (c < '0' || c > '9') return fail("input contains invalid characters");
            v = v * 10 + (c - '0');
            ++i_;
        }
        return v;
    }

    // Accepts a, or b when b is nonzero. The position moves only on success, so a caller may try
    // another character after a failure.
    Status expect(char a, char b = 0) {
        if (at_end()) return fail("premature end of input");
        char c = s_[i_];
        if (c != a && (b == 0 || c != b)) return fail("input contains invalid characters");
        ++i_;
        return ok();
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

namespace {

int two(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// The forms the program writes ("2024-05-01T06:00:00Z", "...+00:00", either with ".250"), read
// without the cursor: one per stored point. Anything else, or a field out of range, is left to
// the full reader (and its error texts).
std::optional<DateTime> written_form(std::string_view text) {
    using namespace std::chrono;
    const char* s = text.data();
    std::size_t n = text.size();
    std::size_t frac = 0;
    // The length alone settles the layout: 20 or 25 characters without a fraction, 24 or 29 with a
    // point and three digits. All fixed indexes below rely on this check having run first.
    if (n == 24 || n == 29)
        frac = 4;
    else if (n != 20 && n != 25)
        return std::nullopt;
    const bool utc = n - frac == 20 ? s[19 + frac] == 'Z' : std::string_view(s + 19 + frac, 6) == "+00:00";
    if (!utc || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return std::nullopt;
    if (frac && s[19] != '.') return std::nullopt;
    // Offsets of the digits in "2024-05-01T06:00:00.250". The last three belong to the fraction,
    // so only the first 14 are tested when there is none.
    constexpr int kDigitsAt[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22};
    // The unsigned cast turns characters below '0' into huge numbers, so one comparison rejects
    // both sides of the digit range.
    for (std::size_t i = 0; i < (frac ? 17u : 14u); ++i)
        if (static_cast<unsigned>(s[kDigitsAt[i]] - '0') > 9) return std::nullopt;
    const int year = two(s) * 100 + two(s + 2);
    const int month = two(s + 5), day = two(s + 8), hour = two(s + 11), minute = two(s + 14), second = two(s + 17);
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                             std::chrono::day(static_cast<unsigned>(day))};
    // Catches days the month lacks, such as 2023-02-29.
    if (!ymd.ok()) return std::nullopt;
    const std::int64_t millis = frac ? (s[20] - '0') * 100 + (s[21] - '0') * 10 + (s[22] - '0') : 0;
    // Four-digit years are always inside the 64-bit nanoseconds the full reader checks for.
    if (year < 1678 || year > 2261) return std::nullopt;
    return DateTime(sys_days(ymd) + hours(hour) + minutes(minute) + seconds(second)) + milliseconds(millis);
}

}  // namespace

Result<DateTime> parse_rfc3339(std::string_view text) {
    using namespace std::chrono;
    // An empty result is not an error here; it only means the cursor must read the text again from
    // its first character.
    if (auto t = written_form(text)) return *t;
    Cursor c(text);
    auto year = c.digits(4);
    if (!year) return tl::unexpected(year.error());
    if (auto s = c.expect('-'); !s) return tl::unexpected(s.error());
    auto month = c.digits(2);
    if (!month) return tl::unexpected(month.error());
    if (auto s = c.expect('-'); !s) return tl::unexpected(s.error());
    auto day = c.digits(2);
    if (!day) return tl::unexpected(day.error());
    // A space is also accepted between date and time. It can be tested after the failure because
    // expect() left the cursor in place.
    if (auto s = c.expect('T', 't'); !s) {
        if (!c.at_end() && c.peek() == ' ')
            c.bump();
        else
            return tl::unexpected(s.error());
    }
    auto hour = c.digits(2);
    if (!hour) return tl::unexpected(hour.error());
    if (auto s = c.expect(':'); !s) return tl::unexpected(s.error());
    auto minute = c.digits(2);
    if (!minute) return tl::unexpected(minute.error());
    if (auto s = c.expect(':'); !s) return tl::unexpected(s.error());
    auto second = c.digits(2);
    if (!second) return tl::unexpected(second.error());
    std::int64_t nanos = 0;
    if (!c.at_end() && c.peek() == '.') {
        c.bump();
        int n = 0;
        while (!c.at_end() && c.peek() >= '0' && c.peek() <= '9') {
            // Digits past the ninth are consumed but dropped, so the fraction is cut, not rounded,
            // and nanos stays below one billion.
            if (n < 9) nanos = nanos * 10 + (c.peek() - '0');
            ++n;
            c.bump();
        }
        if (n == 0) return fail(c.at_end() ? "premature end of input" : "input contains invalid characters");
        // Scales short fractions to nanoseconds: ".25" gives 25 with n = 2, and seven
        // multiplications make it 250000000.
        for (int k = n; k < 9; ++k) nanos *= 10;
    }
    if (c.at_end()) return fail("premature end of input");
    int offset_minutes = 0;
    char z = c.peek();
    if (z == 'Z' || z == 'z') {
        c.bump();
    } else if (z == '+' || z == '-') {
        c.bump();
        auto oh = c.digits(2);
        if (!oh) return tl::unexpected(oh.error());
        if (auto s = c.expect(':'); !s) return tl::unexpected(s.error());
        auto om = c.digits(2);
        if (!om) return tl::unexpected(om.error());
        if (*oh > 23 || *om > 59) return fail("input is out of range");
        // The sign covers hours and minutes together: "-03:30" becomes -210.
        offset_minutes = (*oh * 60 + *om) * (z == '-' ? -1 : 1);
    } else {
        return fail("input contains invalid characters");
    }
    if (!c.at_end()) return fail("trailing input");

    // Field ranges are tested after the whole text has been read, so month 13 followed by extra
    // characters reports "trailing input". Second 60 is accepted and rolls into the next minute
    // when the durations are added.
    if (*month < 1 || *month > 12 || *day < 1 || *hour > 23 || *minute > 59 || *second > 60) return fail("input is out of range");
    year_month_day ymd{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                       std::chrono::day(static_cast<unsigned>(*day))};
    if (!ymd.ok()) return fail("input is out of range");
    // Instants are held in 64-bit nanoseconds (years 1677 to 2262); beyond that is out of range,
    // checked in seconds before the multiplication could overflow.
    sys_seconds secs = sys_days(ymd) + hours(*hour) + minutes(*minute) + seconds(*second) - minutes(offset_minutes);
    // This is 9223372035, one below the whole seconds that fit, which leaves room to add the
    // fraction.
    constexpr std::int64_t kMaxSeconds = INT64_MAX / 1000000000 - 1;
    if (secs.time_since_epoch().count() > kMaxSeconds || secs.time_since_epoch().count() < -kMaxSeconds)
        return fail("input is out of range");
    return DateTime(secs) + nanoseconds(nanos);
}

namespace {

// `n` as exactly `width` decimal digits at `p` (n fits in them).
char* put_digits(char* p, long long n, int width) {
    // Fills from the right, so leading zeros appear by themselves: 7 with width 2 gives "07".
    // Returns the position after the field for the next write.
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return p + width;
}

}  // namespace

std::string format_rfc3339(DateTime t, TimeForm form) {
    using namespace std::chrono;
    // floor, unlike a truncating cast, keeps the time of day non-negative before 1970: one
    // nanosecond before the epoch is 1969-12-31 at 23:59:59.999999999.
    auto day = floor<days>(t);
    year_month_day ymd{day};
    auto tod = t - day;
    auto h = duration_cast<hours>(tod);
    tod -= h;
    auto m = duration_cast<minutes>(tod);
    tod -= m;
    auto s = duration_cast<seconds>(tod);
    tod -= s;
    long long ns = tod.count();
    // Nanoseconds since 1970 in 64 bits reach the years 1677 to 2262: always four digits.
    const int year = static_cast<int>(ymd.year());
    // Written digit by digit: a long ride stores one of these per point.
    char buf[40];
    char* p = put_digits(buf, year, 4);
    *p++ = '-';
    p = put_digits(p, static_cast<unsigned>(ymd.month()), 2);
    *p++ = '-';
    p = put_digits(p, static_cast<unsigned>(ymd.day()), 2);
    *p++ = 'T';
    p = put_digits(p, h.count(), 2);
    *p++ = ':';
    p = put_digits(p, m.count(), 2);
    *p++ = ':';
    p = put_digits(p, s.count(), 2);
    if (form == TimeForm::Millis) {
        *p++ = '.';
        // Cuts finer digits without rounding, so 999999999 ns prints as ".999" and never carries
        // into the seconds.
        p = put_digits(p, ns / 1000000, 3);
        *p++ = 'Z';
        return std::string(buf, p);
    }
    if (ns != 0) {
        *p++ = '.';
        // Picks the shortest of the three widths that loses nothing: 250000000 gives ".250",
        // 250000 gives ".000250" and 1500 gives ".000001500".
        if (ns % 1000000 == 0)
            p = put_digits(p, ns / 1000000, 3);
        else if (ns % 1000 == 0)
            p = put_digits(p, ns / 1000, 6);
        else
            p = put_digits(p, ns, 9);
    }
    if (form == TimeForm::UtcOffset) {
        std::memcpy(p, "+00:00", 6);
        p += 6;
    } else {
        *p++ = 'Z';
    }
    return std::string(buf, p);
}

}  // namespace corvanta::json
