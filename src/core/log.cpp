#include "core/log.h"

#include <spdlog/spdlog.h>

namespace corvanta::log {
namespace {
spdlog::level::level_enum to_spd(Level l) {
    switch (l) {
        case Level::Trace: return spdlog::level::trace;
        case Level::Debug: return spdlog::level::debug;
        case Level::Info: return spdlog::level::info;
        case Level::Warn: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
}  // namespace

bool enabled(Level level, std::string_view) { return spdlog::default_logger_raw()->should_log(to_spd(level)); }

void write(Level level, std::string_view target, std::string_view message) {
    spdlog::default_logger_raw()->log(to_spd(level), "{}: {}", target, message);
}

}  // namespace corvanta::log
