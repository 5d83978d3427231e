#pragma once
// Syntax check of binding expressions. Nothing evaluates an expression, so the check keeps no
// tree: it only finds the first error with its byte offset, message and hint.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::overlay_dsl {

struct ExprError {
    std::string message;
    std::string hint;
    std::size_t position = 0;  // byte offset of the offending character or token
    bool operator==(const ExprError&) const = default;
};

// Parentheses, prefix operators, calls and conditionals nest at most this deep.
inline constexpr int kMaxExpressionDepth = 256;

std::optional<ExprError> check_expression(std::string_view text);

}  // namespace kelvo::overlay_dsl
