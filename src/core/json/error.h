#pragma once
// Read errors of the record readers and the composed message texts they carry.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace corvanta::json {

struct ReadError {
    std::string message;
    // 1-based line; column counts bytes up to and including the offending character (0 when the
    // error sits at the start of a line). Errors of the parsed-tree readers have no position.
    std::size_t line = 0;
    std::size_t column = 0;
    bool has_position = false;

    // "message at line L column C", or the bare message without a position.
    std::string to_string() const;
    bool operator==(const ReadError&) const = default;
};

template <typename T>
using ReadResult = tl::expected<T, ReadError>;

// `a`; `a` or `b`; one of `a`, `b`, `c`.
std::string name_list(std::span<const std::string_view> names);

std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string unknown_variant(std::string_view text, std::span<const std::string_view> expected);
std::string unknown_field(std::string_view key, std::span<const std::string_view> expected);
// found is the description of the value found ("integer `3`", "map", ...).
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t n, std::string_view expected);
// "struct Name with N elements"
std::string struct_with_elements(std::string_view name, std::size_t n);

// Description of a text value: string "..." with quote, reverse solidus and control characters escaped.
std::string describe_string(std::string_view s);

}  // namespace corvanta::json
