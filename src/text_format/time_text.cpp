/*
 * Turns a number of seconds into clock texts and shortens UTF-8 strings by character count. The
 * time functions first reduce the double to an integer count and split that count with division
 * and remainder, so a rounding carry moves into the minutes and hours and no field shows 60. The
 * plain clocks share one helper and differ in rounding, padding and whether hours are forced. The
 * two shorteners keep opposite ends of the text; the one that keeps the start also replaces
 * invalid bytes while it copies.
 */
#include "text_format/time_text.h"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>

#include "core/numeric.h"

namespace corvanta::text_format {

std::uint64_t timecode_centiseconds(double seconds) {
    // fmax drops a NaN operand, so NaN counts as 0.
    return saturating_cast<std::uint64_t>(std::round(std::fmax(seconds, 0.0) * 100.0));
}

std::string format_timecode_centiseconds(double seconds) {
    // Rounding before splitting carries correctly: 59.996 becomes 6000 hundredths and reads
    // "1:00.00".
    const std::uint64_t count = timecode_centiseconds(seconds);
    const std::uint64_t hundredths = count % 100;
    const std::uint64_t total_seconds = count / 100;
    const std::uint64_t minutes = (total_seconds % 3600) / 60;
    const std::uint64_t secs = total_seconds % 60;
    // An hour is 360,000 hundredths. 3661.5 s gives 366,150, hence 1 hour, 1 minute, 1 second and
    // 50 hundredths: "1:01:01.50".
    if (count >= 360'000) {
        const std::uint64_t hours = count / 360'000;
        return fmt::format("{}:{:02}:{:02}.{:02}", hours, minutes, secs, hundredths);
    }
    return fmt::format("{}:{:02}.{:02}", minutes, secs, hundredths);
}

std::string format_signed_delta(double seconds) {
    const char sign = seconds < 0.0 ? '-' : '+';
    const auto whole = saturating_cast<std::uint32_t>(std::round(std::fabs(seconds)));
    // Minutes are not folded into hours, so 3600 s reads "+60:00".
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
    // No character fits beside the three dots, so the result is dots alone. Returning here also
    // keeps the unsigned max_chars - 3 below from wrapping around.
    if (max_chars <= 3) return std::string(max_chars, '.');
    // Walk back from the end until max_chars - 3 character starts have been passed.
    std::size_t keep = max_chars - 3;
    std::size_t pos = text.size();
    while (keep > 0 && pos > 0) {
        --pos;
        // Continuation bytes are passed without lowering keep, so pos comes to rest on a
        // character's first byte. "clips/day.mp4" with max_chars 10 keeps 7 characters:
        // "...day.mp4".
        if (!is_continuation_byte(text[pos])) --keep;
    }
    std::string out = "...";
    out.append(text.substr(pos));
    return out;
}

std::string shorten_keeping_start(std::string_view bytes, std::size_t max_chars) {
    std::string shown;
    std::size_t chars = 0;
    std::size_t cut_at = std::string::npos;  // byte length of the first max_chars - 3 characters
    const std::size_t keep = max_chars > 3 ? max_chars - 3 : 0;
    for (std::size_t i = 0; i < bytes.size();) {
        // Set once, before the character after the kept ones is appended. It has to be a byte
        // length of shown, not of the input, because a replaced byte grows to three.
        if (chars == keep && cut_at == std::string::npos) cut_at = shown.size();
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Sequence length from the lead byte's high bits; 0 marks a byte that cannot start a
        // character.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length test comes first so that the loop below never reads past the end of a cut-off
        // sequence.
        bool valid = len != 0 && i + len <= bytes.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = is_continuation_byte(bytes[i + k]);
        // Overlong two-byte forms and surrogates are not text either.
        if (valid && len == 2 && c < 0xC2) valid = false;
        if (valid && len == 3) {
            const auto c1 = static_cast<unsigned char>(bytes[i + 1]);
            // After 0xE0, a second byte below 0xA0 is an overlong form; after 0xED, one from 0xA0
            // on encodes a surrogate.
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) valid = false;
        }
        if (valid && len == 4) {
            const auto c1 = static_cast<unsigned char>(bytes[i + 1]);
            // After 0xF0, a second byte below 0x90 is overlong; 0xF4 with 0x90 or more lies beyond
            // U+10FFFF.
            if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90) || c > 0xF4) valid = false;
        }
        if (valid) {
            shown.append(bytes.substr(i, len));
            i += len;
        } else {
            shown += "\xEF\xBF\xBD";
            // Advances a single byte so the next one gets its own chance as a start: E2 82 41
            // yields two replacement characters and then "A".
            ++i;
        }
        ++chars;
    }
    if (chars <= max_chars) return shown;
    if (max_chars <= 3) return std::string(max_chars, '.');
    shown.resize(cut_at);
    shown += "...";
    return shown;
}

namespace {

std::uint64_t whole_seconds(double seconds) { return saturating_cast<std::uint64_t>(std::floor(std::fmax(seconds, 0.0))); }

// pad_leading affects the first field alone; later fields have two digits anyway. 3725 s gives
// "01:02:05" padded and "1:02:05" unpadded.
std::string clock_text(std::uint64_t s, bool pad_leading, bool always_hours) {
    const std::uint64_t h = s / 3600, m = (s / 60) % 60, sec = s % 60;
    if (h > 0 || always_hours)
        return pad_leading ? fmt::format("{:02}:{:02}:{:02}", h, m, sec) : fmt::format("{}:{:02}:{:02}", h, m, sec);
    return pad_leading ? fmt::format("{:02}:{:02}", m, sec) : fmt::format("{}:{:02}", m, sec);
}

}  // namespace

std::string format_clock_duration(double seconds) { return clock_text(whole_seconds(seconds), true, false); }

std::string format_hms_rounded(double seconds) {
    // Rounds before the split, so 3599.5 reads "01:00:00", where format_clock_duration would give
    // "59:59".
    return clock_text(saturating_cast<std::uint64_t>(std::round(std::fmax(seconds, 0.0))), true, true);
}

std::string format_short_clock(double seconds) { return clock_text(whole_seconds(seconds), false, false); }

}  // namespace corvanta::text_format
