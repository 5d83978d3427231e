#pragma once
// Text helpers shared by the readers: Unicode white space (the 25 code points of the
// White_Space property), full Unicode lower-casing, UTF-8 checks and lossy file names.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_helpers.h"

namespace corvanta::telemetry::text {

[[nodiscard]] bool is_unicode_space(char32_t cp) noexcept;

// Trims Unicode white space at both ends. Invalid UTF-8 bytes are not white space.
[[nodiscard]] std::string_view trim(std::string_view s) noexcept;

// Splits at runs of Unicode white space; no empty words.
[[nodiscard]] std::vector<std::string_view> split_whitespace(std::string_view s);

// Deletes every Unicode white-space character.
[[nodiscard]] std::string remove_whitespace(std::string_view s);

// Full Unicode lower-casing (ICU, root locale). Invalid UTF-8 is lower-cased bytewise for ASCII.
[[nodiscard]] std::string to_lower(std::string_view s);
using corvanta::ascii_lower;

[[nodiscard]] bool is_valid_utf8(std::string_view s) noexcept;
// Invalid sequences replaced by U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view s);

// The last component of the path as text (invalid UTF-8 replaced); absent when there is none.
[[nodiscard]] std::optional<std::string> file_name(const std::filesystem::path& path);
// The last component without its extension (as std::filesystem::path::stem), lossy.
[[nodiscard]] std::optional<std::string> file_stem(const std::filesystem::path& path);

// "1 point", "3 points": the count and the word for it.
[[nodiscard]] std::string counted(std::size_t n, std::string_view one, std::string_view many);

// Decodes one code point at s[i]; returns its byte length, or 0 for an invalid sequence.
[[nodiscard]] std::size_t decode_utf8(std::string_view s, std::size_t i, char32_t& cp) noexcept;

}  // namespace corvanta::telemetry::text
