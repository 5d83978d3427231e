#include "text_format/time_text.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "core/numeric.h"

namespace corvanta::text_format {

std::string format_timecode_centiseconds(double seconds) {
    // fmax drops a NaN operand, so NaN counts as 0.
    const double clamped = std::fmax(seconds, 0.0);
    const auto count = saturating_cast<std::uint64_t>(std::round(clamped * 100.0));
    const std::uint64_t hundredths = count % 100;
    const std::uint64_t total_seconds = count / 100;
    const std::uint64_t minutes = (total_seconds % 3600) / 60;
    const std::uint64_t secs = total_seconds % 60;
    if (count >= 360'000) {
        const std::uint64_t hours = count / 360'000;
        return fmt::format("{}:{:02}:{:02}.{:02}", hours, minutes, secs, hundredths);
    }
    return fmt::format("{}:{:02}.{:02}", minutes, secs, hundredths);
}

std::string format_signed_delta(double seconds) {
    const char sign = seconds < 0.0 ? '-' : '+';
    const auto whole = saturating_cast<std::uint32_t>(std::round(std::fabs(seconds)));
    return fmt::format("{}{}:{:02}", sign, whole / 60, whole % 60);
}

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// Byte offset of each character start: a byte that is not a UTF-8 continuation byte.
std::size_t count_chars(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += is_continuation_byte(c) ? 0 : 1;
    return n;
}

}  // namespace

std::string truncate_with_ellipsis(std::string_view text, std::size_t max_chars) {
    const std::size_t count = count_chars(text);
    if (count <= max_chars) return std::string(text);
    if (max_chars <= 3) return std::string(max_chars, '.');
    // Walk back from the end until max_chars - 3 character starts have been passed.
    std::size_t keep = max_chars - 3;
    std::size_t pos = text.size();
    while (keep > 0 && pos > 0) {
        --pos;
        if (!is_continuation_byte(text[pos])) --keep;
    }
    std::string out = "...";
    out.append(text.substr(pos));
    return out;
}

}  // namespace corvanta::text_format
