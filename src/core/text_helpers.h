#pragma once
// Small text helpers the overlay widgets share: fixed-point numbers, character counts of UTF-8
// texts and full Unicode upper-casing. Widths and truncations count Unicode scalar values, never
// bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta {

// The value with exactly `decimals` digits after the point, correctly rounded from the exact
// binary value (an exact tie goes to the even digit); 0 decimals prints no point. NaN and the
// infinities print as "NaN", "inf" and "-inf"; callers that can meet them test first.
[[nodiscard]] std::string fixed(double value, int decimals);

// Unicode scalar values in a UTF-8 text; every byte that does not start a valid sequence counts
// as one (it would be shown as one replacement character).
[[nodiscard]] std::size_t utf8_scalar_count(std::string_view text) noexcept;

// The first `count` scalar values of the text. Invalid bytes become one U+FFFD each.
[[nodiscard]] std::string utf8_take(std::string_view text, std::size_t count);

// Full Unicode upper-casing (locale independent; "ß" becomes "SS"). Invalid UTF-8 bytes become
// U+FFFD first.
[[nodiscard]] std::string upper_full(std::string_view text);
// The text with A-Z lowered and every other byte kept: for names and keys that are ASCII by
// definition (file extensions, codec and font family names), whatever the locale.
[[nodiscard]] std::string ascii_lower(std::string_view text);

// Full Unicode lower-casing, as upper_full.
[[nodiscard]] std::string lower_full(std::string_view text);

// Length in bytes of the valid UTF-8 sequence at byte i, or 0 when the bytes there are invalid.
[[nodiscard]] std::size_t utf8_sequence_length(std::string_view text, std::size_t i) noexcept;

// A copy of the text with every byte that does not start a valid sequence replaced by U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view text);

// The 25 code points of the Unicode White_Space property.
[[nodiscard]] bool is_unicode_space(char32_t cp) noexcept;
// The text without Unicode white space at either end (bytes of invalid sequences are kept).
[[nodiscard]] std::string_view trim_space(std::string_view text) noexcept;
// Empty, or only Unicode white space (bytes of invalid sequences are not white space).
[[nodiscard]] bool is_blank(std::string_view text) noexcept;

// Appends the UTF-8 form of a code point (1 to 4 bytes).
void append_utf8(std::string& out, char32_t cp);

// UTF-16 units as UTF-8; a surrogate without its partner becomes U+FFFD.
[[nodiscard]] std::string utf8_from_utf16(std::u16string_view units);

// The value of a hexadecimal digit of either case, or -1 for any other character.
[[nodiscard]] constexpr int hex_digit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace corvanta
