#pragma once
// Locale-independent number grammars of the text readers and the number forms of the writers.
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace corvanta::telemetry::numbers {

inline constexpr std::string_view kInvalidFloat = "invalid float literal";
inline constexpr std::string_view kInvalidDigit = "invalid digit found in string";
inline constexpr std::string_view kTooLarge = "number too large to fit in target type";
inline constexpr std::string_view kEmpty = "cannot parse integer from empty string";

// Optional sign, digits with an optional fraction (one side may be empty), optional exponent;
// or inf, infinity, nan in any letter case. Nothing else. Failure: "invalid float literal".
[[nodiscard]] tl::expected<double, std::string> parse_float(std::string_view s);

// Optional "+", then decimal digits. Failures: "invalid digit found in string",
// "number too large to fit in target type", "cannot parse integer from empty string".
[[nodiscard]] tl::expected<std::uint16_t, std::string> parse_u16(std::string_view s);
[[nodiscard]] tl::expected<std::uint32_t, std::string> parse_u32(std::string_view s);

// Shortest text that reads back to the same double, never in exponent notation (5.0 -> "5").
[[nodiscard]] std::string shortest(double v);
void append_shortest(std::string& out, double v);

// Exactly `decimals` digits after the point.
[[nodiscard]] std::string fixed(double v, int decimals);

}  // namespace corvanta::telemetry::numbers
