#pragma once
// Log filter: comma-separated directives, each a bare level (the default for every target) or
// `target=level`. A target matches itself and every module below it ("corvanta" matches
// "corvanta::preferences"); the longest matching target wins.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "core/result.h"

namespace corvanta::logging {

// Target of the window shell (SDL's log output); kept at error unless the user names it.
inline constexpr std::string_view kWindowShellTarget = "sdl";
// Environment variable holding the user's filter.
inline constexpr const char* kLogFilterVariable = "CORVANTA_LOG";

class LogFilter {
public:
    // Parses directives; a level name outside trace/debug/info/warn/error/off is an error.
    static Result<LogFilter> parse(std::string_view text);
    // `corvanta` at info, every other target at warn, the window shell at error.
    static LogFilter default_filter();
    static std::string_view default_text();

    bool enabled(log::Level level, std::string_view target) const;

private:
    struct Directive {
        std::string target;               // empty: every target
        std::optional<log::Level> level;  // none: off
    };
    std::vector<Directive> directives_;
};

// The filter text from the variable's value: trimmed, with the window shell silenced below error
// unless a directive names it. The default text when the value is absent or blank.
std::string filter_text_from(std::optional<std::string_view> variable_value);

// Reads the variable, builds the text and parses it; an unparsable text gives the default filter.
LogFilter filter_from_environment();

}  // namespace corvanta::logging
