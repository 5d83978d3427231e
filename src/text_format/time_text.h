#pragma once
// Short texts shared by the timeline, the editor views and the overlay widgets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvanta::text_format {

// "m:ss.cc" under an hour, "h:mm:ss.cc" from an hour on. Negative and NaN times show as 0.
[[nodiscard]] std::string format_timecode_centiseconds(double seconds);
// The hundredths of a second format_timecode_centiseconds shows: one text per count.
[[nodiscard]] std::uint64_t timecode_centiseconds(double seconds);

// "+m:ss" or "-m:ss", rounded to whole seconds (halves away from zero). Only values below zero
// get the minus sign, so -0.0 and NaN read "+0:00" while -0.2 reads "-0:00".
[[nodiscard]] std::string format_signed_delta(double seconds);

// Keeps the end of the text (the file name of a path): "..." plus the last max_chars - 3
// characters. Counts Unicode scalar values of the UTF-8 text and never cuts inside one.
[[nodiscard]] std::string truncate_with_ellipsis(std::string_view text, std::size_t max_chars);

// Bytes shown as text: each invalid UTF-8 byte becomes U+FFFD. Then, when it has more than
// max_chars characters, its first max_chars - 3 characters and "...".
[[nodiscard]] std::string shorten_keeping_start(std::string_view bytes, std::size_t max_chars);

// Whole seconds (fractions dropped; negative and NaN as 0): "MM:SS" below an hour, "HH:MM:SS"
// from an hour on, every field at least two digits.
[[nodiscard]] std::string format_clock_duration(double seconds);
// Rounded to whole seconds (halves away from zero; negative and NaN as 0), always "HH:MM:SS".
[[nodiscard]] std::string format_hms_rounded(double seconds);
// Whole seconds (fractions dropped; negative and NaN as 0): "M:SS", or "H:MM:SS" from an hour.
[[nodiscard]] std::string format_short_clock(double seconds);

}  // namespace corvanta::text_format
