#pragma once
// UTF-8 checks for texts that come from outside (environment, FFmpeg messages).
#include <string>
#include <string_view>

namespace corvanta::logging {

bool is_valid_utf8(std::string_view s);
// Copies `s`, replacing every invalid sequence with U+FFFD.
std::string to_valid_utf8(std::string_view s);

}  // namespace corvanta::logging
