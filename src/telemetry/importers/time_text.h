#pragma once
// UTC instants from and to text: the strict RFC 3339 grammar of the lap-timer exports and the
// two written forms (fewest of 0/3/6/9 fraction digits, or always milliseconds).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "telemetry/point.h"

namespace corvanta::telemetry::time_text {

// Days since 1970-01-01 of a proleptic Gregorian date.
[[nodiscard]] std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) noexcept;
[[nodiscard]] bool valid_date(std::int64_t y, unsigned m, unsigned d) noexcept;

// Seconds since the Unix epoch plus nanoseconds; absent outside the 64-bit nanosecond range.
[[nodiscard]] std::optional<UtcTime> from_parts(std::int64_t unix_seconds, std::int64_t nanos) noexcept;

// seconds x 1e9 rounded half away from zero, saturated to 64 bits (NaN gives the epoch).
[[nodiscard]] UtcTime from_unix_seconds(double seconds) noexcept;

// Decimal seconds since the Unix epoch ("1714551330.25", "-3", "12."): digits read as written,
// with the fraction cut after nanoseconds as in RFC 3339 text. Absent for any other form.
[[nodiscard]] std::optional<UtcTime> parse_unix_seconds(std::string_view s);

// YYYY-MM-DD, "T"/"t"/" ", hh:mm:ss, optional ".fraction", then "Z"/"z" or +hh:mm / -hh:mm
// (at most 23:59); the whole text must match. Converted to UTC.
[[nodiscard]] std::optional<UtcTime> parse_rfc3339(std::string_view s);
// The same, a time past the clock's range at its end (the time no recording holds that the
// admission step leaves out): absent only for a text of another form.
[[nodiscard]] std::optional<UtcTime> parse_rfc3339_clamped(std::string_view s);

// 2024-05-01T10:00:00Z, .500Z, .123456Z or .123456789Z: the fewest of 0/3/6/9 digits.
[[nodiscard]] std::string format_rfc3339(UtcTime t);
// Always three fraction digits: 2024-05-01T10:00:00.000Z.
[[nodiscard]] std::string format_rfc3339_millis(UtcTime t);

}  // namespace corvanta::telemetry::time_text
