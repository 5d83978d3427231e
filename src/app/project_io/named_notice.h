#pragma once
// A notice naming one thing, two, or how many with the first: the three forms of its text.
#include <fmt/format.h>
#include <span>
#include <string>

#include "core/shown_name.h"

namespace corvanta::app::project_io {

struct NamedNoticeTexts {
    const char* one;   // {} the name
    const char* two;   // {} {} the names
    const char* many;  // {} the count, {} the first name, {} how many more
};

// Empty for no names. The names come from the project file: shown as shown_name shows them.
inline std::string named_notice(std::span<const std::string> names, const NamedNoticeTexts& t) {
    switch (names.size()) {
        case 0: return {};
        case 1: return fmt::format(fmt::runtime(t.one), shown_name(names[0]));
        case 2: return fmt::format(fmt::runtime(t.two), shown_name(names[0]), shown_name(names[1]));
        default: return fmt::format(fmt::runtime(t.many), names.size(), shown_name(names[0]), names.size() - 1);
    }
}

}  // namespace corvanta::app::project_io
