/*
 * Composes the texts of read errors. The functions keep no state and return new strings; both
 * unknown-name messages pass their accepted names through one shared list builder, and the
 * position is appended only when an error is turned into text.
 */
#include "core/json/error.h"

#include <fmt/format.h>

namespace corvanta::json {

std::string ReadError::to_string() const {
    if (!has_position) return message;
    return fmt::format("{} at line {} column {}", message, line, column);
}

// An empty list would yield just "one of ", so the callers here handle that case before calling.
std::string name_list(std::span<const std::string_view> names) {
    std::string out;
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += '`';
        out += names[i];
        out += '`';
    }
    return out;
}

std::string missing_field(std::string_view key) { return fmt::format("missing field `{}`", key); }

std::string duplicate_field(std::string_view key) { return fmt::format("duplicate field `{}`", key); }

std::string unknown_variant(std::string_view text, std::span<const std::string_view> expected) {
    // Must come before name_list(), which has no wording for zero names.
    if (expected.empty()) return fmt::format("unknown variant `{}`, there are no variants", text);
    return fmt::format("unknown variant `{}`, expected {}", text, name_list(expected));
}

std::string unknown_field(std::string_view key, std::span<const std::string_view> expected) {
    if (expected.empty()) return fmt::format("unknown field `{}`, there are no fields", key);
    return fmt::format("unknown field `{}`, expected {}", key, name_list(expected));
}

std::string invalid_type(std::string_view found, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
    return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string invalid_length(std::size_t n, std::string_view expected) {
    return fmt::format("invalid length {}, expected {}", n, expected);
}

std::string struct_with_elements(std::string_view name, std::size_t n) {
    // Only a count of 1 takes the singular; zero gives "0 elements".
    return fmt::format("struct {} with {} {}", name, n, n == 1 ? "element" : "elements");
}

std::string describe_string(std::string_view s) {
    std::string out = "string \"";
    // Reading bytes as unsigned keeps those from 0x80 up out of the control range test, so
    // multi-byte UTF-8 text passes through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += fmt::format("\\u{{{:x}}}", c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace corvanta::json
