/*
 * Checks the filter that reduces typed or pasted text to the characters of one number.
 */
#include "app/steps/input_filters.h"

#include <gtest/gtest.h>

namespace corvanta::app::handlers::ui::styles {
namespace {

TEST(NumericInputFilter, KeepsOneNumber) {
    struct Case {
        // A minus survives only as the very first character, and a point only if none came before;
        // seen_point true means one already did, so 4.5 becomes 45.
        const char* typed;
        bool seen_point;
        const char* kept;
    };
    const Case cases[] = {
        {"-12.5.3", false, "-12.53"}, {"1-2", false, "12"},   {" -3", false, "3"},  {"45", false, "45"},
        {"4.5", true, "45"},          {"1e3", false, "13"},   {"", false, ""},      {"--1", false, "-1"},
        {"\xC3\xA9-7", false, "7"},   {"12,5", false, "125"}, {".5.", false, ".5"},
    };
    for (const Case& c : cases) EXPECT_EQ(filter_numeric_input(c.typed, c.seen_point), c.kept) << '"' << c.typed << '"';
}

}  // namespace
}  // namespace corvanta::app::handlers::ui::styles
