/*
 * Pins the exact strings and colours that the small text helpers return, without building a view
 * or a window. Most cases sit in tables that stream the input into the failure message, so a
 * failing row can be told from its neighbours. The relative dates take `now` as an argument and so
 * don't depend on the real clock; only the calendar form depends on the process time zone, which
 * its test sets first.
 */
#include "app/views/kit/formatters.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

#include "compositor/renders/readout_formats.h"
#include "text_format/value_text.h"

namespace corvanta::app::views {
namespace {

using namespace std::chrono;

TEST(RelativeDate, Thresholds) {
    const auto now = system_clock::time_point{} + seconds{1'800'000'000};
    // Rows sit on both sides of each switch: 59 s is "Just now" and 60 s is a minute. Counts round
    // down, so 119 s is one minute and 13 days one week. A date 500 s in the future also reads
    // "Just now".
    struct Case {
        seconds ago;
        const char* text;
    } cases[] = {
        {seconds{-500}, "Just now"},    {seconds{59}, "Just now"},       {seconds{60}, "1 minute ago"},
        {seconds{119}, "1 minute ago"}, {seconds{120}, "2 minutes ago"}, {seconds{3599}, "59 minutes ago"},
        {seconds{3600}, "1 hour ago"},  {seconds{7200}, "2 hours ago"},  {hours{24}, "Yesterday"},
        {hours{48}, "2 days ago"},      {days{6}, "6 days ago"},         {days{7}, "1 week ago"},
        {days{13}, "1 week ago"},       {days{14}, "2 weeks ago"},       {days{29}, "4 weeks ago"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_format::format_relative_date(now - c.ago, now), c.text) << c.ago.count();
    // A sub-second part counts: 59.9 s is still under a minute.
    EXPECT_EQ(text_format::format_relative_date(now - milliseconds{59'900}, now), "Just now");
}

TEST(RelativeDate, OlderDatesUseEnglishMonthsInLocalTime) {
    // The calendar form uses local time: noon UTC on 7 March is already 8 March in a zone 13 hours
    // ahead. tzset makes the C library pick up the new TZ, which stays set for the rest of the
    // process.
    setenv("TZ", "UTC", 1);
    tzset();
    const auto when = sys_days{year{2026} / March / 7} + hours{12};
    EXPECT_EQ(text_format::format_relative_date(when, when + days{30}), "Mar 07, 2026");
    EXPECT_EQ(text_format::format_relative_date(when, when + days{400}), "Mar 07, 2026");
}

TEST(Pace, MetricAndImperialAndTooSlow) {
    using compositor::renders::format_pace;
    // 1000 m at 5 m/s takes 200 s, hence 3:20; a mile takes 321.9 s, which rounds to 5:22.
    EXPECT_EQ(format_pace(false, 5.0), (std::pair<std::string, std::string>{"3:20", "/km"}));
    EXPECT_EQ(format_pace(true, 5.0), (std::pair<std::string, std::string>{"5:22", "/mi"}));
    EXPECT_EQ(format_pace(false, 0.8).first, "--:--");
    EXPECT_EQ(format_pace(false, NAN).first, "--:--");
    // This speed gives exactly 1200 s per km and is still shown, while 0.8 m/s (1250 s) is not.
    // The limit is on speed, so the same speed in miles may read 32:11.
    EXPECT_EQ(format_pace(false, 0.8333333333333334).first, "20:00");
    EXPECT_EQ(format_pace(true, 0.8333333333333334).first, "32:11");
}

TEST(ClipTime, TenthsAndHours) {
    // Rounding to tenths comes before the split into minutes and hours, so 59.96 carries to 1:00.0
    // and never shows 0:60.0. Negative and NaN times read as zero.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{59.96, "1:00.0"}, {3599.96, "1:00:00.0"}, {-3, "0:00.0"},  {NAN, "0:00.0"},
                 {65.3, "1:05.3"},  {3723.4, "1:02:03.4"},  {0.05, "0:00.1"}};
    for (const auto& c : cases) EXPECT_EQ(inspector::format_clip_time(c.seconds), c.text) << c.seconds;
}

TEST(ParameterNumber, WholeOrThreeDecimals) {
    // Rounding to three decimals comes first: 3.0004 loses its decimals, and -0.0004 becomes "0"
    // without a minus sign.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{3, "3"},       {2.0000004, "2"}, {1e-7, "0"},      {-1e-7, "0"},  {-0.0004, "0"},
                 {-2.5, "-2.5"}, {0.1, "0.1"},     {0.125, "0.125"}, {3.0004, "3"}, {1234567, "1234567"}};
    for (const auto& c : cases) EXPECT_EQ(inspector::kelvo::format_number(c.value), c.text) << c.value;
}

TEST(HexColour, LenientForTheKelvoFieldStrictForPreferences) {
    const auto c = inspector::kelvo::parse_hex_color("##ff8000");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->r, 1.0f);
    EXPECT_FLOAT_EQ(c->g, 128.0f / 255.0f);
    EXPECT_EQ(c->b, 0.0f);
    EXPECT_EQ(c->a, 1.0f);
    EXPECT_EQ(inspector::kelvo::parse_hex_color("ff8000"), c);
    EXPECT_EQ(inspector::kelvo::parse_hex_color("  ##FF8000 "), c);
    // The accented letter takes two bytes, so that text has six bytes after the hash and a length
    // check alone would pass it. The literal is split because \xA9 would otherwise swallow the
    // digits 234.
    for (const char* bad : {"#ff800", "#ff80001", "", "#",
                            "#1\xC3\xA9"
                            "234",
                            "#gg8000", "ff 800"})
        EXPECT_FALSE(inspector::kelvo::parse_hex_color(bad)) << bad;
    EXPECT_TRUE(text_format::parse_hex_rgb_strict("#ff8000"));
    EXPECT_FALSE(text_format::parse_hex_rgb_strict("##ff8000"));
    EXPECT_FALSE(text_format::parse_hex_rgb_strict(" #ff8000"));
    EXPECT_FALSE(text_format::parse_hex_rgb_lenient(" ##ff8000"));  // the drawing side's form: no white space
}

}  // namespace
}  // namespace corvanta::app::views
