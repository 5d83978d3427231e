#pragma once
// RFC 3339 date-times of the record files: parsed with the offset converted to UTC, written in UTC.
#include <chrono>
#include <string>
#include <string_view>

#include "core/result.h"

namespace corvanta::json {

// UTC instant with nanosecond resolution (the same type as telemetry::UtcTime).
using DateTime = std::chrono::sys_time<std::chrono::nanoseconds>;

enum class TimeForm {
    // "2024-05-01T10:00:00Z", fraction only when not zero: 3, 6 or 9 digits as needed.
    Utc,
    // The same with "+00:00" in place of "Z" (telemetry times stored as text).
    UtcOffset,
    // Always three fraction digits and "Z" ("2024-05-01T10:00:00.000Z").
    Millis,
};

// Failure texts: "input contains invalid characters", "premature end of input", "trailing input",
// "input is out of range".
Result<DateTime> parse_rfc3339(std::string_view text);
std::string format_rfc3339(DateTime t, TimeForm form = TimeForm::Utc);

}  // namespace corvanta::json
