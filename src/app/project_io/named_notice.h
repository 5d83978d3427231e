#pragma once
// A notice naming one thing, two, or how many with the first: the three forms of its text.
#include <fmt/format.h>
#include <span>
#include <string>

namespace corvanta::app::project_io {

struct NamedNoticeTexts {
    const char* one;   // {} the name
    const char* two;   // {} {} the names
    const char* many;  // {} the count, {} the first name, {} how many more
};

// Empty for no names.
inline std::string named_notice(std::span<const std::string> names, const NamedNoticeTexts& t) {
    switch (names.size()) {
        case 0: return {};
        case 1: return fmt::format(fmt::runtime(t.one), names[0]);
        case 2: return fmt::format(fmt::runtime(t.two), names[0], names[1]);
        default: return fmt::format(fmt::runtime(t.many), names.size(), names[0], names.size() - 1);
    }
}

}  // namespace corvanta::app::project_io
