// Durations, signed offsets and names cut for the side panels.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "app/views/look/sidebar_texts.h"
#include "core/text_helpers.h"

namespace corvanta::app::views {
namespace {

TEST(SidebarTexts, MinutesAndSecondsTruncateWithoutHours) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {187.5, "3:07"}, {3725.4, "62:05"}, {60.0, "1:00"}, {59.999, "0:59"},       {0.0, "0:00"},
        {-12.0, "0:00"}, {nan, "0:00"},     {-inf, "0:00"}, {inf, "4294967295:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(minutes_seconds_text(c.seconds), c.text) << c.seconds;
}

TEST(SidebarTexts, SignTakenAfterRoundingToOneDecimal) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {2.5, "+2.5s"},   {-1.75, "-1.8s"},  {0.04, "+0.0s"}, {-0.04, "+0.0s"},
        {-0.0, "+0.0s"},  {-12.0, "-12.0s"}, {0.0, "+0.0s"},  {std::numeric_limits<double>::quiet_NaN(), "+0.0s"},
        {-0.05, "-0.1s"},
    };
    for (const auto& c : cases) EXPECT_EQ(signed_seconds_text(c.seconds), c.text) << c.seconds;
}

TEST(SidebarTexts, NamesCutByCharactersAndMadeValid) {
    EXPECT_EQ(side_panel_name("ride.gpx"), "ride.gpx");
    EXPECT_EQ(side_panel_name("{}{:>9999}"), "{}{:>9999}");  // shown as written, never formatted

    // Ten two-byte characters cut to five: three, the ellipsis and the last, no split sequence.
    const std::string umlauts = "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xB6";
    const std::string cut = side_panel_name(umlauts, 5);
    EXPECT_EQ(utf8_scalar_count(cut), 5u);
    EXPECT_EQ(cut, "\xC3\xA4\xC3\xA4\xC3\xA4\xE2\x80\xA6\xC3\xB6");
    // A line break in a name shows as a mark, on one line.
    EXPECT_EQ(side_panel_name("a\nb"), "a\u21B5b");

    const std::string bad = side_panel_name(
        "a\xFF"
        "b");
    EXPECT_EQ(bad,
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace corvanta::app::views
