#pragma once
// Number texts of the record files: integers as plain digits, floats as the shortest digits that
// read back to the same value of their width, plain between the width's thresholds (".0" kept on
// whole values) and exponential outside them ("1e16", "2.5e-7"). Non-finite values have no text;
// the writer puts null there.
#include <cstdint>
#include <string>

namespace corvanta::json {

// Appends the text of v; returns false (appending nothing) when v is NaN or infinite.
bool append_f64(std::string& out, double v);
bool append_f32(std::string& out, float v);
void append_i64(std::string& out, std::int64_t v);
void append_u64(std::string& out, std::uint64_t v);

// Convenience forms for messages and tests; non-finite values give "null".
std::string format_f64(double v);
std::string format_f32(float v);

}  // namespace corvanta::json
