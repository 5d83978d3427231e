#pragma once
// Identifiers of an installation and of a run: random (version 4) and time-ordered (version 7)
// UUIDs in lower-case hyphenated form.
#include <chrono>
#include <string>

namespace corvanta::analytics {

[[nodiscard]] std::string uuid_v4();
// 48 bits of Unix milliseconds, then random bits; ids of later times sort after earlier ones.
[[nodiscard]] std::string uuid_v7(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace corvanta::analytics
