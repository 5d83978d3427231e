/*
 * Checks the log filter text, a comma-separated list of a bare level and target=level directives.
 * A parameterised table parses a filter and asks it about one level and target; the remaining
 * tests cover refused texts, the text derived from the environment variable and the fallback to
 * the default.
 */
#include "logging/filter.h"

#include <gtest/gtest.h>

namespace corvanta::logging {
namespace {
using log::Level;

struct FilterCase {
    const char* filter;
    Level level;
    const char* target;
    bool enabled;
};

class FilterTable : public ::testing::TestWithParam<FilterCase> {};

// Takes the longest directive target that equals the event's target or is a parent of it at a "::"
// boundary, then compares levels. With "corvanta::video=error,corvanta=trace", an Info event of
// corvanta::video::mpv matches both, the longer one says error, and the event is refused.
TEST_P(FilterTable, DecidesByLongestMatchingTarget) {
    const FilterCase& c = GetParam();
    auto f = LogFilter::parse(c.filter);
    ASSERT_TRUE(f) << f.error().message;
    EXPECT_EQ(f->enabled(c.level, c.target), c.enabled) << c.filter << " / " << c.target;
}

INSTANTIATE_TEST_SUITE_P(Directives, FilterTable,
                         ::testing::Values(
                             // The default filter.
                             FilterCase{"warn,corvanta=info,sdl=error", Level::Debug, "corvanta::preferences", false},
                             FilterCase{"warn,corvanta=info,sdl=error", Level::Info, "corvanta::menu", true},
                             FilterCase{"warn,corvanta=info,sdl=error", Level::Info, "corvanta", true},
                             FilterCase{"warn,corvanta=info,sdl=error", Level::Warn, "other", true},
                             FilterCase{"warn,corvanta=info,sdl=error", Level::Info, "other", false},
                             FilterCase{"warn,corvanta=info,sdl=error", Level::Warn, "sdl", false},
                             FilterCase{"warn,corvanta=info,sdl=error", Level::Error, "sdl::video", true},
                             // A target matches modules below it, not names that merely start alike.
                             FilterCase{"error,corvanta=debug", Level::Debug, "corvantax", false},
                             FilterCase{"error,corvanta=debug", Level::Debug, "corvanta::a::b", true},
                             // The more specific directive wins whatever the order.
                             FilterCase{"corvanta::video=error,corvanta=trace", Level::Info, "corvanta::video::mpv", false},
                             FilterCase{"corvanta::video=error,corvanta=trace", Level::Trace, "corvanta::app", true},
                             // No bare level: unnamed targets log nothing; "off" silences.
                             FilterCase{"corvanta=info", Level::Error, "ffmpeg", false},
                             FilterCase{"info,ffmpeg=off", Level::Error, "ffmpeg", false},
                             FilterCase{" DEBUG , corvanta = warn ", Level::Debug, "x", true},
                             FilterCase{" DEBUG , corvanta = warn ", Level::Info, "corvanta", false}));

// One text for each kind of mistake: a level that does not exist, an empty target and a second
// equals sign.
TEST(LogFilter, RejectsUnknownLevels) {
    for (const char* text : {"corvanta=loud", "info,=debug", "corvanta=info=x"}) EXPECT_FALSE(LogFilter::parse(text)) << text;
}

struct TextCase {
    // Holds nullopt when the variable is not set, which is a different input from a blank text but
    // gives the same result.
    std::optional<std::string_view> variable;
    const char* expected;
};

// The text is trimmed, and "sdl=error" is appended unless it already has a directive for sdl. So
// "debug" becomes "debug,sdl=error", while "info, sdl=debug" stays as it is, inner space included.
TEST(LogFilter, TextFromVariableSilencesWindowShellUnlessNamed) {
    const TextCase cases[] = {
        {std::nullopt, "warn,corvanta=info,sdl=error"},     {"   ", "warn,corvanta=info,sdl=error"}, {"debug", "debug,sdl=error"},
        {"  corvanta=trace  ", "corvanta=trace,sdl=error"}, {"info, sdl=debug", "info, sdl=debug"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(filter_text_from(c.variable), c.expected);
}

TEST(LogFilter, EnvironmentFallsBackToDefaultWhenUnparsable) {
    ::setenv(kLogFilterVariable, "corvanta=shout", 1);
    // "shout" is no level, so the whole text is given up and the default applies, where corvanta
    // logs from Info upwards.
    LogFilter f = filter_from_environment();
    EXPECT_TRUE(f.enabled(Level::Info, "corvanta"));
    EXPECT_FALSE(f.enabled(Level::Debug, "corvanta"));
    ::setenv(kLogFilterVariable, "\xff\xfe", 1);  // not UTF-8: default
    // The bytes ff and fe cannot occur in UTF-8. Info for an unnamed target is refused because the
    // default's bare level is warn.
    EXPECT_FALSE(filter_from_environment().enabled(Level::Info, "other"));
    ::unsetenv(kLogFilterVariable);
}

}  // namespace
}  // namespace corvanta::logging
