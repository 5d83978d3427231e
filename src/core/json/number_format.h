#pragma once
// Number texts of the record files: integers as plain digits, floats as the shortest digits that
// read back to the same value of their width, plain between the width's thresholds (".0" kept on
// whole values) and exponential outside them ("1e16", "2.5e-7"). Non-finite values have no text;
// the writer puts null there.
#include <cstddef>
#include <cstdint>
#include <string>

namespace corvanta::json {

// Room that the longest number text needs ("-1.2345678901234567e-308" and the like).
inline constexpr std::size_t kMaxNumberText = 48;

// Writes the text of v at out, which has kMaxNumberText bytes of room; returns its end, or
// nullptr (writing nothing) when v is NaN or infinite.
char* write_f64(char* out, double v);
char* write_f32(char* out, float v);
char* write_i64(char* out, std::int64_t v);
char* write_u64(char* out, std::uint64_t v);

// Appends the text of v; returns false (appending nothing) when v is NaN or infinite.
bool append_f64(std::string& out, double v);
bool append_f32(std::string& out, float v);
void append_i64(std::string& out, std::int64_t v);
void append_u64(std::string& out, std::uint64_t v);

// Convenience forms for messages and tests; non-finite values give "null".
std::string format_f64(double v);
std::string format_f32(float v);

}  // namespace corvanta::json
