/*
 * Forwards both UTF-8 helpers to core code, so logging has no decoder of its own.
 */
#include "logging/utf8.h"

#include "core/json/writer.h"
#include "core/text_helpers.h"

namespace corvanta::logging {

bool is_valid_utf8(std::string_view s) { return json::is_valid_utf8(s); }

std::string to_valid_utf8(std::string_view s) { return utf8_lossy(s); }

}  // namespace corvanta::logging
