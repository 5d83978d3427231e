#pragma once
// Value texts of the editor's views: relative dates, clip times with tenths, parameter numbers and
// typed hexadecimal colours.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::text_format {

// "Just now", "5 minutes ago", "Yesterday", "2 weeks ago"...; from 30 days on the local date
// "%b %d, %Y" with English month names whatever the locale.
[[nodiscard]] std::string format_relative_date(std::chrono::system_clock::time_point when,
                                               std::chrono::system_clock::time_point now);

// "m:ss.t" below an hour, "h:mm:ss.t" from an hour on; tenths rounded half away from zero,
// negative and NaN times as 0.
[[nodiscard]] std::string format_clip_time(double seconds);
// "Mar 05": the UTC day of `when` as "%b %d" with English month names, whatever the zone.
[[nodiscard]] std::string format_utc_month_day(std::chrono::system_clock::time_point when);

// No decimals when within 1e-6 of its whole part, else at most three without trailing zeros;
// never "-0".
[[nodiscard]] std::string format_number(double value);

// Six hexadecimal digits after any number of leading "#" ("##ff6b35"): the red, green and blue
// bytes. Anything else, white space included, gives none.
[[nodiscard]] std::optional<std::array<std::uint8_t, 3>> parse_hex_rgb_lenient(std::string_view text);
// Exactly six hexadecimal digits after at most one "#", nothing else.
[[nodiscard]] std::optional<std::array<std::uint8_t, 3>> parse_hex_rgb_strict(std::string_view text);

}  // namespace corvanta::text_format
