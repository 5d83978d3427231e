/*
 * Turns a log record into text that ends in a newline, with the time in UTC to the microsecond and
 * the values of secret fields hidden. The caller chooses colour on each call, so the same record
 * can be rendered once for a terminal and once for a file.
 */
#include "logging/line_format.h"

#include <cstdlib>
#include <ctime>
#include <fmt/chrono.h>

namespace corvanta::logging {
namespace {
constexpr std::string_view kReset = "\x1b[0m";

std::string_view level_colour(log::Level level) {
    switch (level) {
        case log::Level::Trace: return "\x1b[35m";
        case log::Level::Debug: return "\x1b[34m";
        case log::Level::Info: return "\x1b[32m";
        case log::Level::Warn: return "\x1b[33m";
        case log::Level::Error: return "\x1b[31m";
    }
    return "";
}

}  // namespace

std::string_view level_name(log::Level level) {
    switch (level) {
        case log::Level::Trace: return "TRACE";
        case log::Level::Debug: return "DEBUG";
        case log::Level::Info: return "INFO";
        case log::Level::Warn: return "WARN";
        case log::Level::Error: return "ERROR";
    }
    return "INFO";
}

std::string format_line(const log::Record& r, bool colour) {
    using namespace std::chrono;
    // Whole seconds are split off first so that the rest fits the six-digit fraction: 1.25 s after
    // the epoch gives secs = 1 and micros = 250000, printed as 1970-01-01T00:00:01.250000Z.
    const auto since_epoch = r.time.time_since_epoch();
    const auto secs = duration_cast<seconds>(since_epoch);
    const auto micros = duration_cast<microseconds>(since_epoch - secs).count();
    const std::time_t t = static_cast<std::time_t>(secs.count());
    // gmtime_r fills this local buffer, so threads that format at the same time do not share a
    // result as they would with gmtime.
    std::tm tm{};
    gmtime_r(&t, &tm);

    std::string line;
    line.reserve(96 + r.message.size());
    auto out = std::back_inserter(line);
    fmt::format_to(out, "{:%Y-%m-%dT%H:%M:%S}.{:06}Z ", tm, micros);
    // Names are right-aligned to five characters (" INFO", "ERROR") so that the targets line up.
    // The padding applies to the name alone, because escape codes would count towards the width.
    if (colour)
        fmt::format_to(out, "{}{:>5}{} ", level_colour(r.level), level_name(r.level), kReset);
    else
        fmt::format_to(out, "{:>5} ", level_name(r.level));
    fmt::format_to(out, "{}: {}", r.target, r.message);
    for (const log::Field& f : r.fields) {
        // Only the value is replaced; the field name stays visible, in coloured and plain lines
        // alike.
        std::string_view value = log::is_secret_field(f.name) ? std::string_view("[redacted]") : std::string_view(f.value);
        if (colour)
            fmt::format_to(out, " \x1b[3m{}{}={}", f.name, kReset, value);
        else
            fmt::format_to(out, " {}={}", f.name, value);
    }
    line.push_back('\n');
    return line;
}

bool colour_wanted_from_environment() {
    const char* v = std::getenv("NO_COLOR");
    return !(v && *v);
}

}  // namespace corvanta::logging
