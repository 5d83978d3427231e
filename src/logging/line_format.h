#pragma once
// One log line: UTC timestamp, level, target, message, then the fields as name=value pairs.
#include <string>

#include "core/log.h"

namespace corvanta::logging {

// With `colour`, the level and the field names carry terminal colour codes.
std::string format_line(const log::Record& record, bool colour);

std::string_view level_name(log::Level level);

// NO_COLOR set to a non-empty value switches colours off on standard error.
bool colour_wanted_from_environment();

}  // namespace corvanta::logging
